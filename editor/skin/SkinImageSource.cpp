#include "editor/skin/SkinImageSource.h"

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/formats/SkinImageLimits.h"
#include "editor/skin/formats/SkinText.h"

#include <algorithm>

namespace {

juce::String mebibytes(size_t bytes)
{
    return juce::String(juce::int64(bytes >> 20)) + " MiB";
}

} // namespace

void SkinImageSource::refuse(const std::string& name, const juce::String& why)
{
    if (refusal.isEmpty())
        refusal = "Skin image refused: " + juce::String::fromUTF8(name.c_str()) + " (" + why + ")";
}

// The pixels of a picture count against the budget as soon as its size is
// accepted, before they are allocated; a picture that would pass the budget
// is refused.
juce::Image SkinImageSource::decode(const void* data, size_t size, const std::string& name)
{
    const auto charge = [this](int width, int height) {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        if (bytes > pixelBudget - std::min(pixelBytes, pixelBudget))
            return false;
        pixelBytes += bytes;
        return true;
    };
    const kqv::CheckedImage checked =
        kqv::decodeCheckedImage(data, size, {kqv::kMaxSkinImageSide, kqv::kMaxSkinImagePixels}, charge);
    if (checked.result == kqv::ImageDecodeResult::refused)
        refuse(name, "over the skin's " + mebibytes(pixelBudget) + " of pixels");
    else if (!checked.image.isValid())
        refuse(name, kqv::describeImageDecodeResult(checked.result));
    return checked.image;
}

juce::Image SkinImageSource::fromDataFolder(const std::vector<std::string>& parts, const std::string& name)
{
    kqv::FileBelowFolder file(dataFolder, parts);
    if (!file.isOpen()) {
        if (file.status() != kqv::FileBelowStatus::missing)
            refuse(name, kqv::describeFileBelowStatus(file.status()));
        return {};
    }
    const auto known = byFile.find(file.identity());
    if (known != byFile.end())
        return known->second;
    juce::Image& image = byFile[file.identity()]; // stays empty unless decoded

    const size_t left = fileBudget - std::min(fileBytes, fileBudget);
    if (file.size() <= kqv::kMaxSkinImageFileBytes && file.size() > left) {
        refuse(name, "over the skin's " + mebibytes(fileBudget) + " of picture files");
        return {};
    }
    std::string bytes;
    const auto status = file.readAll(std::min(kqv::kMaxSkinImageFileBytes, left), bytes);
    fileBytes += bytes.size();
    if (status != kqv::FileBelowStatus::opened) {
        refuse(name, kqv::describeFileBelowStatus(status));
        return {};
    }
    image = decode(bytes.data(), bytes.size(), name);
    return image;
}

juce::Image SkinImageSource::fromBuiltIn(const std::vector<std::string>& parts, const std::string& name)
{
    const auto builtIn = kqv::findEmbeddedSkinFile(parts);
    if (!builtIn)
        return {};
    const auto known = byBuiltInPicture.find(builtIn.data);
    if (known != byBuiltInPicture.end())
        return known->second;
    return byBuiltInPicture[builtIn.data] = decode(builtIn.data, builtIn.size, name);
}

juce::Image SkinImageSource::load(const std::string& imageName)
{
    const auto parts = kqv::skinPathParts(imageName);
    if (parts.empty())
        return {};
    std::string name;
    for (const auto& part : parts)
        name += (name.empty() ? "" : "/") + part;
    const auto known = byName.find(name);
    if (known != byName.end())
        return known->second;

    juce::Image image = fromDataFolder(parts, name);
    if (!image.isValid())
        image = fromBuiltIn(parts, name);
    return byName[name] = image;
}
