#include "panels/tarn/TarnFileImage.h"

#include "processor/DataFolder.h"

#include <png.h>

#include <vector>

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

// libpng's simplified reader catches every error of the file itself and
// returns 0; the pixels come as straight (not premultiplied) RGBA.
juce::Image decodePng(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    if (png.width < 1 || png.height < 1 || png.width > png_uint_32(kMaxSide) || png.height > png_uint_32(kMaxSide)) {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    const int w = int(png.width);
    const int h = int(png.height);
    png_image_free(&png);

    juce::Image image(juce::Image::ARGB, w, h, false);
    juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y) {
        const png_byte* src = pixels.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, src += 4) {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(out.getPixelPointer(x, y));
            pixel->setARGB(src[3], src[0], src[1], src[2]);
            pixel->premultiply();
        }
    }
    return image;
}

} // namespace tarn
