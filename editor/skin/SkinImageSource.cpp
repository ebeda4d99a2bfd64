#include "editor/skin/SkinImageSource.h"

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/formats/SkinImageLimits.h"
#include "editor/skin/formats/SkinText.h"

#include <algorithm>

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

// The pixels of an image count against the budget before they are
// allocated; an image that would pass it is refused.
kqv::CheckedImage SkinImageSource::decode(const void* data, size_t size)
{
    const auto fitsBudget = [this](int width, int height) {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        return bytes <= pixelBudget - std::min(usedBytes, pixelBudget);
    };
    kqv::CheckedImage checked =
        kqv::decodeCheckedImage(data, size, {kqv::kMaxSkinImageSide, kqv::kMaxSkinImagePixels}, fitsBudget);
    if (checked.image.isValid())
        usedBytes += size_t(checked.image.getWidth()) * size_t(checked.image.getHeight()) * 4;
    return checked;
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

    kqv::CheckedImage checked;
    bool found = false;
    juce::MemoryBlock bytes;
    if (readBoundedFile(fileBelow(dataFolder, parts), kqv::kMaxSkinImageFileBytes, bytes)) {
        found = true;
        checked = decode(bytes.getData(), bytes.getSize());
    }
    if (!checked.image.isValid())
        if (const auto builtIn = kqv::findEmbeddedSkinFile(parts)) {
            found = true;
            checked = decode(builtIn.data, builtIn.size);
        }
    if (found && !checked.image.isValid() && refusal.isEmpty()) {
        const juce::String why = checked.result == kqv::ImageDecodeResult::refused
                                     ? juce::String("over the skin's ") + juce::String(int(pixelBudget >> 20))
                                           + " MiB of pixels"
                                     : juce::String(kqv::describeImageDecodeResult(checked.result));
        refusal = "Skin image refused: " + juce::String::fromUTF8(key.c_str()) + " (" + why + ")";
    }
    decoded[key] = checked.image;
    return checked.image;
}
