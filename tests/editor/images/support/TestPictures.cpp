#include "TestPictures.h"

#include <png.h>

#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <jpeglib.h>

namespace testpictures {

Rgba pixelColour(int x, int y)
{
    return {uint8_t(x * 16), uint8_t(y * 16), uint8_t(128 + (x + y) % 2 * 64), 255};
}

Bytes png(int width, int height, PngKind kind)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixelColour(x, y);
            if (kind == PngKind::grey16) {
                const uint16_t linear = uint16_t(c.g * 257); // written as it is: 16-bit samples
                pixels.insert(pixels.end(), {uint8_t(linear), uint8_t(linear >> 8)});
            } else {
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = kind == PngKind::grey16 ? PNG_FORMAT_LINEAR_Y : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
        std::abort();
    Bytes bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) == 0)
        std::abort();
    bytes.resize(size);
    return bytes;
}

Bytes jpeg(int width, int height, JpegKind kind)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error); // the encoder's errors end the test program
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = kind == JpegKind::grey ? 1 : kind == JpegKind::cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::grey ? JCS_GRAYSCALE : kind == JpegKind::cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * size_t(info.input_components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixelColour(x, y);
            uint8_t* p = row.data() + size_t(x) * size_t(info.input_components);
            if (kind == JpegKind::grey) {
                p[0] = c.g;
            } else {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                if (kind == JpegKind::cmyk)
                    p[3] = 0;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

size_t findMarker(const Bytes& bytes, uint8_t marker, int n)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == marker && n-- == 0)
            return i;
    return bytes.size();
}

// The scan header is rewritten with 200 component selectors (a valid length
// for them), the entropy-coded data after it kept.
Bytes jpegScanOf200Components()
{
    const Bytes good = jpeg(16, 16);
    const size_t sos = findMarker(good, 0xDA);
    const size_t length = size_t(good[sos + 2]) << 8 | good[sos + 3];
    const int components = 200;
    const size_t newLength = 6 + 2 * size_t(components);
    Bytes bad(good.begin(), good.begin() + long(sos));
    bad.insert(bad.end(), {0xFF, 0xDA, uint8_t(newLength >> 8), uint8_t(newLength), uint8_t(components)});
    for (int c = 0; c < components; ++c)
        bad.insert(bad.end(), {uint8_t(1 + c % 3), uint8_t(c % 3 == 0 ? 0x00 : 0x11)});
    bad.insert(bad.end(), {0x00, 0x3F, 0x00});
    bad.insert(bad.end(), good.begin() + long(sos + 2 + length), good.end());
    return bad;
}

Bytes jpegCutOff()
{
    Bytes bytes = jpeg(64, 64);
    const size_t sos = findMarker(bytes, 0xDA);
    bytes.resize(sos + (bytes.size() - sos) / 2);
    return bytes;
}

Bytes progressiveJpegCutInSecondScan()
{
    Bytes bytes = jpeg(64, 64, JpegKind::progressive);
    const size_t second = findMarker(bytes, 0xDA, 1);
    if (second + 40 >= bytes.size())
        std::abort();
    bytes.resize(second + 40);
    return bytes;
}

Bytes jpegClaiming(int width, int height)
{
    Bytes bytes = jpeg(8, 8);
    const size_t sof = findMarker(bytes, 0xC0);
    bytes[sof + 5] = uint8_t(height >> 8);
    bytes[sof + 6] = uint8_t(height);
    bytes[sof + 7] = uint8_t(width >> 8);
    bytes[sof + 8] = uint8_t(width);
    return bytes;
}

Bytes gif()
{
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0,
            1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
}

} // namespace testpictures
