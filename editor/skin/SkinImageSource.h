#pragma once
// Where a skin's images come from: the file below the data folder, else
// the built-in copy of the default skin's image of that name. Every image is
// decoded by the checked reader (editor/images/CheckedImage.h): PNG or JPEG,
// stopped at the first error; files above kMaxSkinImageFileBytes, other
// formats, damaged files and images beyond the size limits give an empty
// image.
//
// Names are cleaned first (kqv::skinPathParts): '/' and '\' separate
// folders, "." parts are dropped and a ".." part refuses the name, so no
// name reaches above the data folder. Each cleaned name is decoded once per
// source; its spellings share the pixels. One source, used for one skin
// load, decodes at most `pixelBudget` bytes of pixels in all; past that,
// images are empty.

#include "editor/images/CheckedImage.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <vector>

class SkinImageSource {
public:
    explicit SkinImageSource(const juce::File& dataFolder, size_t pixelBudget = kMaxSkinPixelBytes)
        : dataFolder(dataFolder), pixelBudget(pixelBudget)
    {
    }

    // Bytes of pixels one skin may decode (the default skin needs 3.3 MiB).
    static constexpr size_t kMaxSkinPixelBytes = size_t(256) << 20;

    juce::Image load(const std::string& imageName);

    // Bytes of pixel memory of the distinct images decoded so far.
    size_t decodedBytes() const { return usedBytes; }

    // The first image that was found but gave an empty image, and why, for
    // the status line: "Skin image refused: <name> (<why>)"; empty when
    // there was none.
    const juce::String& firstRefusal() const { return refusal; }

    // A file below the data folder by its parts; juce::File() without a
    // data folder or without parts.
    static juce::File fileBelow(const juce::File& dataFolder, const std::vector<std::string>& parts);
    // The whole file when it holds at most `limit` bytes.
    static bool readBoundedFile(const juce::File& file, size_t limit, juce::MemoryBlock& bytes);

private:
    kqv::CheckedImage decode(const void* data, size_t size);

    juce::File dataFolder;
    size_t pixelBudget;
    size_t usedBytes = 0;
    std::map<std::string, juce::Image> decoded;
    juce::String refusal;
};
