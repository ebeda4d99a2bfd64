// kqv_artwork: draws the project's pictures and writes its artwork files.
//   kqv_artwork <folder>    writes every registered artwork below <folder>
// A file whose bytes are already the same is left untouched, so that its
// time stamp does not make the build embed it again.

#include "ArtworkRegistry.h"

#include <cstdio>

namespace {

juce::MemoryBlock pngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream(image, out);
    return out.getMemoryBlock();
}

bool writeIfChanged(const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock old;
    if (file.existsAsFile() && file.loadFileAsData(old) && old == bytes)
        return true;
    if (!file.getParentDirectory().createDirectory())
        return false;
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kqv_artwork <folder>\n");
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    for (const auto& asset : kqvart::artworkAssets()) {
        const auto bytes = asset.drawImage ? pngBytes(asset.drawImage()) : asset.makeBytes();
        const auto file = folder.getChildFile(juce::String::fromUTF8(asset.relativePath.c_str()));
        if (bytes.getSize() == 0 || !writeIfChanged(file, bytes)) {
            std::fprintf(stderr, "kqv_artwork: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}
