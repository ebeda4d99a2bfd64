/*
 * Locates the data folder and reads gfx/tarn.png under it into an image. dataFolder accepts only a
 * non-empty absolute path from the system sources. readFileImage reads at most kMaxFileImageBytes
 * through the below-folder reader and passes the bytes to decodePng, which requires the PNG
 * signature before running the size-limited checked decoder. Each failure gives a null image.
 */
#include "panels/tarn/TarnFileImage.h"

#include "processor/settings/DataFolder.h"

#include "editor/images/CheckedImage.h"
#include "editor/images/decoding/PngDecoder.h"

#include "util/filesafety/FileBelowFolder.h"

namespace tarn {

juce::File dataFolder()
{
    const juce::String folder = kqv::resolveDataFolder(kqv::DataFolderSources::fromSystem());
    if (folder.isEmpty() || !juce::File::isAbsolutePath(folder))
        return {};
    return juce::File(folder);
}

juce::Image readFileImage(const juce::File& dataFolder)
{
    kqv::FolderTree folder(dataFolder.getFullPathName().toStdString());
    std::string bytes;
    if (kqv::readFileBelowFolder(folder, {"gfx", "tarn.png"}, kMaxFileImageBytes, bytes) != kqv::FileBelowStatus::opened)
        return {};
    return decodePng(bytes.data(), bytes.size());
}

// The file is named and documented as a PNG picture: other formats, JPEG
// too, are not read.
juce::Image decodePng(const void* data, size_t size)
{
    if (!kqv::hasPngSignature(static_cast<const uint8_t*>(data), size))
        return {};
    // The limits are kMaxSide per side and kMaxSide squared pixels in all, which is 16,777,216 for
    // 4096.
    return kqv::decodeCheckedImage(data, size, {kMaxSide, (long long)kMaxSide * kMaxSide}).image;
}

} // namespace tarn
