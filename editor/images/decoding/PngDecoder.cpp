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

// A pixel of an 8-bit RGBA picture takes a unit: the row bytes it unpacks
// (twice: once measured, PngDataBound.h, once by libpng) and unfilters cost
// most, three eighths of a unit for each byte; a fourth of a unit the
// pixel's conversion into RGBA, three eighths more from 16-bit samples
// (turned into 8-bit colours one by one), and a fourth again the seven
// passes of an interlaced picture, whose pixels are spread over the rows
// one pass after another.
DecodeWork pngDecodeWork(const uint8_t* data, size_t size)
{
    PngHeader header;
    if (!readPngHeader(data, size, header))
        return 0;
    const DecodeWork pixels = DecodeWork(header.width) * header.height;
    const DecodeWork samples = DecodeWork(pngSamplesPerPixel(header.colourType, header.bitDepth));
    const DecodeWork bitsPerPixel = samples * DecodeWork(header.bitDepth);
    const DecodeWork perPixel128 =
        3 * bitsPerPixel + 32 + (header.bitDepth == 16 ? 48 : 0) + (header.interlaced ? 32 : 0);
    return (pixels * perPixel128 + 127) / 128;
}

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
    if (!drawn.crcsHold())
        return ImageDecodeResult::damaged;
    const uint8_t* data = drawn.data();
    const size_t size = drawn.size();
    PngReader reader;
    png_image& png = reader.png;
    // libpng only warns of some damage (a chunk out of place, a value out
    // of range) and goes on without what is damaged: a warning refuses the
    // picture as an error does.
    if (png_image_begin_read_from_memory(&png, data, size) == 0 || png.warning_or_error != 0)
        return ImageDecodeResult::damaged;
    if (!limits.allow(png.width, png.height))
        return ImageDecodeResult::tooLarge;
    png.format = PNG_FORMAT_RGBA;
    const PixelTarget target = targetFor(int(png.width), int(png.height), pngDecodeWork(data, size));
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
    if (png_image_finish_read(&png, nullptr, target.pixels, png_int_32(target.rowBytes), nullptr) == 0
        || png.warning_or_error != 0)
        return ImageDecodeResult::damaged;
    return ImageDecodeResult::decoded;
}

} // namespace kqv
