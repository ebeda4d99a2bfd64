/*
 * Decodes a PNG in two libpng steps, header then pixels. Sizes beyond the caller's limits are
 * rejected in between, so no pixel buffer is allocated for them. The straight RGBA rows are then
 * copied into a framework ARGB image and premultiplied.
 */
#include "editor/images/CheckedPng.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace kqv {

bool hasPngSignature(const void* data, size_t size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Null data or fewer than eight bytes fail before any comparison.
    return data != nullptr && size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

// libpng's simplified reader catches every error of the file itself and
// returns 0; the pixels come as straight (not premultiplied) RGBA.
juce::Image decodeCheckedPng(const void* data, size_t size, int maxSide, long long maxPixels)
{
    if (!hasPngSignature(data, size))
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    // The product is taken in long long, so large sides cannot overflow it before the maxPixels
    // test.
    if (png.width < 1 || png.height < 1 || png.width > png_uint_32(maxSide) || png.height > png_uint_32(maxSide)
        || (long long)png.width * (long long)png.height > maxPixels) {
        // Every failure after a successful begin_read frees libpng's state before returning.
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for packed rows of width x 4 bytes, which the copy loop's src offset
    // assumes.
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    const int w = int(png.width);
    const int h = int(png.height);
    // The sizes are kept before libpng's state is freed.
    png_image_free(&png);

    juce::Image image(juce::Image::ARGB, w, h, false);
    juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y) {
        const png_byte* src = pixels.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, src += 4) {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(out.getPixelPointer(x, y));
            // Source bytes are R, G, B, A, while setARGB takes alpha first. premultiply then
            // scales the colour by alpha, so (255, 0, 0, 128) becomes about (128, 0, 0).
            pixel->setARGB(src[3], src[0], src[1], src[2]);
            pixel->premultiply();
        }
    }
    return image;
}

} // namespace kqv
