#include "editor/images/decoding/PngDecoder.h"

#include "editor/images/decoding/DecodeDeadline.h"
#include "editor/images/decoding/PngChunks.h"
#include "editor/images/decoding/PngDataBound.h"
#include "editor/images/decoding/PngDrawnChunks.h"
#include "editor/images/decoding/PngPasses.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>

namespace kqv {
namespace {

// Weights of a PNG's work in 256ths of a unit. With its share of the
// target's pages (an eighth of a unit) and its turning into the image's
// pixels (3 64ths), a pixel of an 8-bit RGBA picture takes a unit in all.
// The row bytes it unpacks (twice: once measured, PngDataBound.h, once by
// libpng) and unfilters cost by their bits; each pixel's conversion into
// RGBA a twelfth of a unit, a quarter more from 16-bit samples (turned into
// 8-bit colours one by one), a tenth more for the seven passes of an
// interlaced picture, whose pixels are spread over the rows one pass after
// another. Each row of a pass costs a call of libpng and a row of the data
// bound, two thirds of a unit whatever its pixels; libpng's interlace
// handling asks for every row of the picture in each of the seven passes of
// an interlaced picture, whatever the pass holds, an eighth of a unit a
// call. Each chunk is walked over three times before libpng reads it (an
// eighth of a unit, PngDrawnChunks.h), and each chunk of picture data is
// read, checked and unpacked in calls of its own twice, by the data bound
// and by libpng (a unit and a half more).
constexpr DecodeWork kPerBitOfPixel = 6;
constexpr DecodeWork kPerPixel = 20;
constexpr DecodeWork kPerSixteenBitPixel = 64;
constexpr DecodeWork kPerInterlacedPixel = 24;
constexpr DecodeWork kPerPassRow = 168;
constexpr DecodeWork kPerRowCall = 32;
constexpr DecodeWork kPerChunk = PngDrawnChunks::kWalksPerChunk256;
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

// The ancillary chunks libpng handles: those PngDrawnChunks gives it, but
// transparency, which libpng always handles. Every other chunk is skipped
// unread should one reach it.
constexpr png_byte kDrawnAncillaryChunks[] = {'g', 'A', 'M', 'A', 0, 's', 'R', 'G', 'B', 0};

// Plain data only: the functions that call setjmp hold nothing that a
// longjmp would have to destroy. libpng reads the file's bytes through
// readPngBytes from the first byte on: each read (a chunk's header, its
// data in pieces, its CRC) and each row tells the deadline its work, and
// stops libpng once it passed.
struct PngDecoding {
    png_structp png;
    png_infop info;
    std::jmp_buf leave;
    const uint8_t* next; // what libpng reads next
    size_t left;
    DecodeDeadline* deadline;
    PngHeader header;
    DecodeWork perPixel256;
    bool warned;
};

PngDecoding& decodingOf(png_structp png)
{
    return *static_cast<PngDecoding*>(png_get_error_ptr(png));
}

[[noreturn]] void leaveDecoder(png_structp png, png_const_charp)
{
    std::longjmp(decodingOf(png).leave, 1);
}

// libpng only warns of some damage (a chunk out of place, a value out of
// range, a chunk given twice) and goes on without what is damaged: a
// warning refuses the picture as an error does. libpng is left at its next
// read (a warning may come while it holds memory it has not put away yet),
// or, after its last one, once the rows are read.
void onWarning(png_structp png, png_const_charp)
{
    decodingOf(png).warned = true;
}

void readPngBytes(png_structp png, png_bytep out, size_t count)
{
    PngDecoding& d = decodingOf(png);
    if (d.warned)
        png_error(png, "warned");
    // Reading takes some 64th of a unit a byte.
    if (d.deadline->spend256(DecodeWork(count) * 4))
        png_error(png, "over the decoding time");
    if (count > d.left)
        png_error(png, "read beyond end of data");
    std::memcpy(out, d.next, count);
    d.next += count;
    d.left -= count;
}

// libpng calls it once a row is read and counted: `pass` is the pass of
// the next row, 7 after the last.
void pngRowRead(png_structp png, png_uint_32, int pass)
{
    const PngDecoding& d = decodingOf(png);
    const int rowPass = pass < 7 ? pass : 6;
    const DecodeWork columns = d.header.interlaced ? PNG_PASS_COLS(DecodeWork(d.header.width), rowPass)
                                                   : d.header.width;
    if (d.deadline->spend256(columns * d.perPixel256 + kPerPassRow))
        png_error(png, "over the decoding time");
}

// Creates the reader and reads the file up to its first chunk of picture
// data; false at any error or warning.
bool readInfo(PngDecoding& d, const uint8_t* data, size_t size)
{
    if (setjmp(d.leave) != 0)
        return false;
    d.next = data;
    d.left = size;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, leaveDecoder, onWarning);
    if (d.png == nullptr)
        return false;
    d.info = png_create_info_struct(d.png);
    if (d.info == nullptr)
        return false;
    // Damage libpng calls benign is warned of, and refused with the rest.
    png_set_benign_errors(d.png, 1);
    png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_AS_DEFAULT, kDrawnAncillaryChunks,
                                int(sizeof kDrawnAncillaryChunks / 5));
    png_set_read_fn(d.png, &d, readPngBytes);
    png_set_read_status_fn(d.png, pngRowRead);
    png_read_info(d.png, d.info);
    return !d.warned;
}

// Reads every row into the target as 8-bit RGBA, straight alpha, in sRGB;
// false at any error or warning, or once the deadline passed. The
// transformations are those of libpng's simplified reader (png_image, read
// as PNG_FORMAT_RGBA), in its order, so that pictures decode as they always
// did: a palette, low bit depths and transparency expanded, grey made RGB,
// 16-bit samples scaled to 8 bits (as linear light unless the file says
// otherwise), an opaque alpha added where the file has none, and the
// colours brought from the file's gamma (gAMA, sRGB; sRGB's when it gives
// none) to sRGB's.
bool readRows(PngDecoding& d, uint8_t* pixels, size_t rowBytes)
{
    if (setjmp(d.leave) != 0)
        return false;
    png_structp png = d.png;
    png_infop info = d.info;
    const png_byte colourType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    // The first call sets the file's gamma where it gives none.
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, bitDepth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (!alpha)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (d.warned || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA || png_get_bit_depth(png, info) != 8
        || png_get_rowbytes(png, info) != size_t(width) * 4)
        return false;
    // An interlaced picture's rows are each asked for in every pass: libpng
    // puts the pixels of the pass into the row and leaves the others.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, pixels + size_t(y) * rowBytes, nullptr);
            if (d.deadline->spend256(kPerRowCall))
                return false;
        }
    return !d.warned;
}

// Frees the reader however the decode ends.
struct PngReader {
    PngDecoding d{};
    PngReader() = default;
    ~PngReader()
    {
        if (d.png != nullptr)
            png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

} // namespace

bool hasPngSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= kPngSignatureBytes && std::memcmp(data, kPngSignature, kPngSignatureBytes) == 0;
}

// libpng reads only the chunks that drawing needs: the rest are never
// unpacked or kept. The pixels come as straight (not premultiplied) RGBA.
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
    PngDecoding& d = reader.d;
    d.deadline = &deadline;
    if (!readPngHeader(data, size, d.header))
        return ImageDecodeResult::damaged;
    d.perPixel256 = perPixel256(d.header);
    const bool infoRead = readInfo(d, data, size);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (!infoRead)
        return ImageDecodeResult::damaged;
    const png_uint_32 width = png_get_image_width(d.png, d.info);
    const png_uint_32 height = png_get_image_height(d.png, d.info);
    if (!limits.allow(width, height))
        return ImageDecodeResult::tooLarge;
    const PixelTarget target = targetFor(int(width), int(height), pngDecodeWork(d.header, drawn));
    if (!target.holds(width) || target.rowBytes > size_t(INT_MAX))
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
    const bool rowsRead = readRows(d, target.pixels, target.rowBytes);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (!rowsRead)
        return ImageDecodeResult::damaged;
    return ImageDecodeResult::decoded;
}

} // namespace kqv
