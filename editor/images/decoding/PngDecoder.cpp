#include "editor/images/decoding/PngDecoder.h"

#include "editor/images/decoding/DecodeDeadline.h"
#include "editor/images/decoding/PngChunks.h"
#include "editor/images/decoding/PngDataBound.h"
#include "editor/images/decoding/PngDrawnChunks.h"
#include "editor/images/decoding/PngPasses.h"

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

// Weights of a PNG's work in 256ths of a unit. With its share of the
// target's pages (an eighth of a unit) and its turning into the image's
// pixels (3 64ths), a pixel of an 8-bit RGBA picture takes a unit in all.
// The row bytes it unpacks (twice: once measured, PngDataBound.h, once by
// libpng) and unfilters cost by their bits; each pixel's conversion into
// RGBA a twelfth of a unit, a quarter more from 16-bit samples (turned into
// 8-bit colours one by one), a tenth more for the seven passes of an
// interlaced picture, whose pixels are spread over the rows one pass after
// another. Each row of a pass costs a call of libpng and a row of the data
// bound, two thirds of a unit whatever its pixels; libpng's simplified
// reader calls it for every row of the picture in each of the seven passes
// of an interlaced picture, whatever the pass holds, an eighth of a unit a
// call. Each chunk is walked over three times before libpng reads it (an
// eighth of a unit), and each chunk of picture data is read, checked and
// unpacked in calls of its own twice, by the data bound and by libpng (a
// unit and a half more).
constexpr DecodeWork kPerBitOfPixel = 6;
constexpr DecodeWork kPerPixel = 20;
constexpr DecodeWork kPerSixteenBitPixel = 64;
constexpr DecodeWork kPerInterlacedPixel = 24;
constexpr DecodeWork kPerPassRow = 168;
constexpr DecodeWork kPerRowCall = 32;
constexpr DecodeWork kPerChunk = 32;
constexpr DecodeWork kPerDataChunk = 416;

// The work of a pixel in 256ths of a unit.
DecodeWork perPixel256(const PngHeader& header)
{
    const DecodeWork samples = DecodeWork(pngSamplesPerPixel(header.colourType, header.bitDepth));
    const DecodeWork bitsPerPixel = samples * DecodeWork(header.bitDepth);
    return kPerBitOfPixel * bitsPerPixel + kPerPixel + (header.bitDepth == 16 ? kPerSixteenBitPixel : 0)
           + (header.interlaced ? kPerInterlacedPixel : 0);
}

DecodeWork pngDecodeWork(const PngHeader& header, const PngDrawnChunks& chunks)
{
    DecodeWork passRows = 0;
    for (const PngPassRows& pass : pngPassRows(header))
        passRows += pass.rows;
    const DecodeWork pixels = DecodeWork(header.width) * header.height;
    const DecodeWork rowCalls = DecodeWork(header.height) * (header.interlaced ? 7 : 1);
    const DecodeWork parts = pixels * perPixel256(header) + passRows * kPerPassRow + rowCalls * kPerRowCall
                             + chunks.chunks() * kPerChunk + chunks.dataChunks() * kPerDataChunk;
    return (parts + 255) / 256 + targetPagesWork(header.width, header.height);
}

// What libpng reads the file's bytes through, in place of its own reader
// of memory: each read (a chunk's header, its data in pieces, its CRC) and
// each row tells the deadline its work, and stops libpng once it passed.
struct PngInput {
    const uint8_t* next;
    size_t left;
    DecodeDeadline* deadline;
    PngHeader header;
    DecodeWork perPixel256;
};

[[noreturn]] void stopAtDeadline(png_structp png)
{
    png_error(png, "over the decoding time");
}

void readPngBytes(png_structp png, png_bytep out, size_t count)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (input->deadline->spend(count / 64))
        stopAtDeadline(png);
    if (count > input->left)
        png_error(png, "read beyond end of data");
    std::memcpy(out, input->next, count);
    input->next += count;
    input->left -= count;
}

// libpng calls it once a row is read and counted: `pass` is the pass of
// the next row, 7 after the last.
void pngRowRead(png_structp png, png_uint_32, int pass)
{
    const auto* input = static_cast<const PngInput*>(png_get_io_ptr(png));
    const int rowPass = pass < 7 ? pass : 6;
    const DecodeWork columns = input->header.interlaced ? PNG_PASS_COLS(DecodeWork(input->header.width), rowPass)
                                                       : input->header.width;
    if (input->deadline->spend256(columns * input->perPixel256 + kPerPassRow))
        stopAtDeadline(png);
}

// libpng's simplified reader keeps its png_struct first in the control
// block its image points to (png_control, all of libpng 1.6), the only way
// to its read function and row callback. It is taken only when it is the
// one that reads this image from memory (its io pointer is the image).
static_assert(PNG_LIBPNG_VER >= 10600 && PNG_LIBPNG_VER < 10700, "libpng 1.6's simplified reader");
png_structp readerOf(png_image& png)
{
    if (png.opaque == nullptr)
        return nullptr;
    const png_structp reader = *reinterpret_cast<png_structp*>(png.opaque);
    return reader != nullptr && png_get_io_ptr(reader) == &png ? reader : nullptr;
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
                            const PixelTargetFor& targetFor, DecodeDeadline& deadline)
{
    if (!hasPngSignature(file, fileSize))
        return ImageDecodeResult::notPngOrJpeg;
    const bool within = pngChunksWithinFile(file, fileSize, deadline);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (!within)
        return ImageDecodeResult::damaged;
    const PngDrawnChunks drawn(file, fileSize, deadline);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (!drawn.crcsHold())
        return ImageDecodeResult::damaged;
    const uint8_t* data = drawn.data();
    const size_t size = drawn.size();
    PngReader reader;
    png_image& png = reader.png;
    // libpng only warns of some damage (a chunk out of place, a value out
    // of range) and goes on without what is damaged: a warning refuses the
    // picture as an error does.
    PngHeader header;
    if (png_image_begin_read_from_memory(&png, data, size) == 0 || png.warning_or_error != 0
        || !readPngHeader(data, size, header))
        return ImageDecodeResult::damaged;
    if (!limits.allow(png.width, png.height))
        return ImageDecodeResult::tooLarge;
    png.format = PNG_FORMAT_RGBA;
    const PixelTarget target = targetFor(int(png.width), int(png.height), pngDecodeWork(header, drawn));
    if (!target.holds(png.width) || target.rowBytes > size_t(INT_MAX))
        return ImageDecodeResult::refused;
    // libpng would unpack any surplus data after the last row: it is
    // measured first, within the rows' size, and refuses the picture.
    switch (checkPngData(data, size, deadline)) {
    case PngDataCheck::fits:
        break;
    case PngDataCheck::surplus:
        return ImageDecodeResult::surplusData;
    case PngDataCheck::damaged:
        return ImageDecodeResult::damaged;
    case PngDataCheck::overTime:
        return ImageDecodeResult::overTime;
    }
    // libpng has read the file up to the first chunk of picture data and
    // that chunk's length and type: it reads the rest from there.
    const png_structp pngReader = readerOf(png);
    PngChunk chunk;
    size_t at = kPngSignatureBytes;
    while (pngChunkAt(data, size, at, chunk) && !chunk.is("IDAT"))
        at = chunk.end();
    if (pngReader == nullptr || !chunk.is("IDAT"))
        return ImageDecodeResult::damaged;
    PngInput input{chunk.data, size - (chunk.data - data), &deadline, header, perPixel256(header)};
    png_set_read_fn(pngReader, &input, readPngBytes);
    png_set_read_status_fn(pngReader, pngRowRead);
    const int finished = png_image_finish_read(&png, nullptr, target.pixels, png_int_32(target.rowBytes), nullptr);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (finished == 0 || png.warning_or_error != 0)
        return ImageDecodeResult::damaged;
    return ImageDecodeResult::decoded;
}

} // namespace kqv
