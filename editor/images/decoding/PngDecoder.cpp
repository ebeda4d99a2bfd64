#include "editor/images/decoding/PngDecoder.h"

#include "editor/images/decoding/PngChunks.h"
#include "editor/images/decoding/PngDataBound.h"
#include "editor/images/decoding/PngDrawnChunks.h"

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
    return data != nullptr && size >= kPngSignatureBytes && std::memcmp(data, kPngSignature, kPngSignatureBytes) == 0;
}

// libpng's simplified reader catches every error of the file itself and
// returns 0; the pixels come as straight (not premultiplied) RGBA. It reads
// only the chunks that drawing needs: the rest are never unpacked or kept.
ImageDecodeResult decodePng(const uint8_t* file, size_t fileSize, const ImageLimits& limits,
                            const PixelTargetFor& targetFor)
{
    if (!hasPngSignature(file, fileSize))
        return ImageDecodeResult::notPngOrJpeg;
    if (!pngChunksWithinFile(file, fileSize))
        return ImageDecodeResult::damaged;
    const PngDrawnChunks drawn(file, fileSize);
    const uint8_t* data = drawn.data();
    const size_t size = drawn.size();
    PngReader reader;
    png_image& png = reader.png;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return ImageDecodeResult::damaged;
    if (!limits.allow(png.width, png.height))
        return ImageDecodeResult::tooLarge;
    // The header chunk, first after the signature, holds the bit depth at 8.
    const DecodeWork perPixel = data[kPngSignatureBytes + 8 + 8] == 16 ? 3 : 1;
    png.format = PNG_FORMAT_RGBA;
    const DecodeWork work = DecodeWork(png.width) * png.height * perPixel;
    const PixelTarget target = targetFor(int(png.width), int(png.height), work);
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
