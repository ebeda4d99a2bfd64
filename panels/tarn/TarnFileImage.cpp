#include "panels/tarn/TarnFileImage.h"

#include "processor/settings/DataFolder.h"

#include "editor/images/CheckedImage.h"
#include "editor/images/decoding/PngDecoder.h"

namespace tarn {

juce::File fileImageLocation()
{
    const juce::String folder = kqv::resolveDataFolder(kqv::DataFolderSources::fromSystem());
    if (folder.isEmpty() || !juce::File::isAbsolutePath(folder))
        return {};
    return juce::File(folder).getChildFile("gfx").getChildFile("tarn.png");
}

juce::Image readFileImage(const juce::File& file)
{
    if (file == juce::File() || !file.existsAsFile() || file.getSize() > kMaxFileImageBytes)
        return {};
    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return {};
        // No more than the limit, even if the file grew meanwhile.
        in.readIntoMemoryBlock(bytes, kMaxFileImageBytes + 1);
    }
    if (bytes.getSize() > size_t(kMaxFileImageBytes))
        return {};
    return decodePng(bytes.getData(), bytes.getSize());
}

// The file is named and documented as a PNG picture: other formats, JPEG
// too, are not read.
juce::Image decodePng(const void* data, size_t size)
{
    if (!kqv::hasPngSignature(static_cast<const uint8_t*>(data), size))
        return {};
    return kqv::decodeCheckedImage(data, size, {kMaxSide, (long long)kMaxSide * kMaxSide}).image;
}

} // namespace tarn
