#include "editor/images/decoding/PngDecoder.h"

#include "editor/images/decoding/PngDataBound.h"

#include <png.h>

#include <climits>
#include <cstring>

namespace kqv {
namespace {

// Frees the reader's memory however the decode ends.
struct PngReader {
    png_image png{};
    PngReader() { png.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&png); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

} // namespace

bool hasPngSignature(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data != nullptr && size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

// libpng's simplified reader catches every error of the file itself and
// returns 0; the pixels come as straight (not premultiplied) RGBA.
ImageDecodeResult decodePng(const uint8_t* data, size_t size, const ImageLimits& limits,
                            const PixelTargetFor& targetFor)
{
    if (!hasPngSignature(data, size))
        return ImageDecodeResult::notPngOrJpeg;
    if (!pngChunksWithinFile(data, size))
        return ImageDecodeResult::damaged;
    PngReader reader;
    png_image& png = reader.png;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return ImageDecodeResult::damaged;
    if (!limits.allow(png.width, png.height))
        return ImageDecodeResult::tooLarge;
    png.format = PNG_FORMAT_RGBA;
    const PixelTarget target = targetFor(int(png.width), int(png.height));
    if (!target.holds(png.width) || target.rowBytes > size_t(INT_MAX))
        return ImageDecodeResult::refused;
    // libpng would unpack any surplus data after the last row: it is
    // measured first, within the rows' size, and refuses the picture.
    switch (checkPngData(data, size)) {
    case PngDataCheck::fits:
        break;
    case PngDataCheck::surplus:
        return ImageDecodeResult::surplusData;
    case PngDataCheck::damaged:
        return ImageDecodeResult::damaged;
    }
    if (png_image_finish_read(&png, nullptr, target.pixels, png_int_32(target.rowBytes), nullptr) == 0)
        return ImageDecodeResult::damaged;
    return ImageDecodeResult::decoded;
}

} // namespace kqv
