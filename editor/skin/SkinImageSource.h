#pragma once
// Where a skin's images come from: the file below the data folder, else
// the built-in copy of the default skin's image of that name. Each image is
// checked before it is decoded: files above kMaxSkinImageFileBytes, headers
// that are not PNG, JPEG or GIF, and images that claim a size beyond the
// limits give an empty image, as do files that do not decode. Each name is
// decoded once per source; repeated names share the pixels.

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>

class SkinImageSource {
public:
    explicit SkinImageSource(const juce::File& dataFolder) : dataFolder(dataFolder) {}

    juce::Image load(const std::string& imageName);

    // Bytes of pixel memory of the distinct images decoded so far.
    size_t decodedBytes() const;

    // A file below the data folder by its parts; juce::File() without a
    // data folder or without parts.
    static juce::File fileBelow(const juce::File& dataFolder, const std::vector<std::string>& parts);
    // The whole file when it holds at most `limit` bytes.
    static bool readBoundedFile(const juce::File& file, size_t limit, juce::MemoryBlock& bytes);
    static juce::Image decode(const void* data, size_t size);

private:
    juce::File dataFolder;
    std::map<std::string, juce::Image> decoded;
};
