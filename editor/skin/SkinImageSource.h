#pragma once
// Where a skin's images come from: the file below the data folder, else
// the built-in copy of the default skin's image of that name. Every image is
// decoded by the checked reader (editor/images/CheckedImage.h): PNG or JPEG,
// stopped at the first error; other formats, damaged files and images beyond
// the size limits give an empty image.
//
// Names are cleaned first (kqv::skinPathParts): '/' and '\' separate
// folders, "." parts are dropped and a ".." part refuses the name. Files are
// read only through kqv::FileBelowFolder (util/FileBelowFolder.h): regular
// files whose real path lies below the data folder's, at most
// kMaxSkinImageFileBytes each; a FIFO or device is refused before it is
// opened, a link out of the data folder before it is read.
//
// One source serves one skin load, and bounds its work:
//   - each file is decoded at most once, however it is named (links,
//     folder links, "." parts): decodes are kept by the file's identity,
//     pictures that could not be decoded too;
//   - a picture charges width x height x 4 bytes against `pixelBudget` as
//     soon as its size is accepted, before it is decoded, so damaged
//     pictures cost what they would have;
//   - the files read add up to at most `fileBudget` bytes.
// Past a budget, images are empty.

#include "editor/images/CheckedImage.h"

#include "util/filesafety/FileBelowFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <vector>

class SkinImageSource {
public:
    explicit SkinImageSource(const juce::File& dataFolder, size_t pixelBudget = kMaxSkinPixelBytes,
                             size_t fileBudget = kMaxSkinFileBytes)
        : dataFolder(dataFolder.getFullPathName().toStdString()), pixelBudget(pixelBudget), fileBudget(fileBudget)
    {
    }

    // Bytes of pixels one skin may decode (the default skin needs 3.3 MiB).
    static constexpr size_t kMaxSkinPixelBytes = size_t(256) << 20;
    // Bytes of picture files one skin may read.
    static constexpr size_t kMaxSkinFileBytes = size_t(256) << 20;

    juce::Image load(const std::string& imageName);

    // Bytes of pixels charged so far: those of every picture whose size was
    // accepted, decoded or not.
    size_t chargedPixelBytes() const { return pixelBytes; }
    // Bytes of picture files read so far.
    size_t fileBytesRead() const { return fileBytes; }

    // The first image that was found but refused, and why, for the status
    // line: "Skin image refused: <name> (<why>)"; empty when there was none.
    // A refused file may still give the built-in image of its name.
    const juce::String& firstRefusal() const { return refusal; }

private:
    juce::Image fromDataFolder(const std::vector<std::string>& parts, const std::string& name);
    juce::Image fromBuiltIn(const std::vector<std::string>& parts, const std::string& name);
    juce::Image decode(const void* data, size_t size, const std::string& name);
    void refuse(const std::string& name, const juce::String& why);

    std::string dataFolder;
    size_t pixelBudget;
    size_t fileBudget;
    size_t pixelBytes = 0;
    size_t fileBytes = 0;
    std::map<std::string, juce::Image> byName;           // cleaned names
    std::map<kqv::FileIdentity, juce::Image> byFile;     // files of the data folder
    std::map<const void*, juce::Image> byBuiltInPicture; // built-in pictures
    juce::String refusal;
};
