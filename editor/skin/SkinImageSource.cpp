#include "editor/skin/SkinImageSource.h"

#include "editor/images/CheckedPng.h"
#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/formats/ImageHeader.h"
#include "editor/skin/formats/SkinText.h"

juce::File SkinImageSource::fileBelow(const juce::File& dataFolder, const std::vector<std::string>& parts)
{
    if (dataFolder == juce::File() || parts.empty())
        return {};
    // Joined by hand: the framework would read a part such as "~" as a
    // folder of its own instead of a name below the data folder.
    juce::String path = dataFolder.getFullPathName();
    for (const auto& part : parts)
        path << juce::File::getSeparatorString() << juce::String::fromUTF8(part.c_str());
    return juce::File(path);
}

bool SkinImageSource::readBoundedFile(const juce::File& file, size_t limit, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (!file.existsAsFile())
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    const auto got = in.readIntoMemoryBlock(bytes, static_cast<ssize_t>(limit) + 1);
    return got > 0 && size_t(got) <= limit;
}

juce::Image SkinImageSource::decode(const void* data, size_t size)
{
    if (!kqv::isUsableSkinImage(static_cast<const uint8_t*>(data), size))
        return {};
    if (kqv::hasPngSignature(data, size))
        return kqv::decodeCheckedPng(data, size, kqv::kMaxSkinImageSide, kqv::kMaxSkinImagePixels);
    return juce::ImageFileFormat::loadFrom(data, size);
}

juce::Image SkinImageSource::load(const std::string& imageName)
{
    const auto parts = kqv::skinPathParts(imageName);
    if (parts.empty())
        return {};
    std::string key;
    for (const auto& part : parts)
        key += (key.empty() ? "" : "/") + part;
    const auto known = decoded.find(key);
    if (known != decoded.end())
        return known->second;

    juce::Image image;
    juce::MemoryBlock bytes;
    if (readBoundedFile(fileBelow(dataFolder, parts), kqv::kMaxSkinImageFileBytes, bytes))
        image = decode(bytes.getData(), bytes.getSize());
    if (!image.isValid())
        if (const auto builtIn = kqv::findEmbeddedSkinFile(parts))
            image = decode(builtIn.data, builtIn.size);
    decoded[key] = image;
    return image;
}

size_t SkinImageSource::decodedBytes() const
{
    size_t bytes = 0;
    for (const auto& entry : decoded)
        if (entry.second.isValid()) {
            const juce::Image::BitmapData pixels(entry.second, juce::Image::BitmapData::readOnly);
            bytes += size_t(pixels.lineStride) * size_t(pixels.height);
        }
    return bytes;
}
