#include "editor/images/decoding/JpegDecoder.h"

#include "editor/images/decoding/JpegDecodeWork.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>

#include <jpeglib.h>

namespace kqv {
namespace {

// libjpeg's working memory beyond the output rows (a progressive picture
// keeps all its coefficients: 6 bytes a pixel at most).
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

// Plain data only: the functions that call setjmp hold nothing that a
// longjmp would have to destroy.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf leave;
};

struct JpegDecoding {
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_progress_mgr progress;
    bool created;
};

[[noreturn]] void leaveDecoder(j_common_ptr common)
{
    std::longjmp(reinterpret_cast<JpegError*>(common->err)->leave, 1);
}

// Level -1 is a warning about damaged data: it ends the decode as an error
// does. Trace levels (0 and above) are ignored.
void onMessage(j_common_ptr common, int level)
{
    if (level < 0)
        leaveDecoder(common);
}

void printNothing(j_common_ptr) {}

// A file of endless scans would keep the decoder busy without bound (they
// are counted before decoding too; this guards that count).
void limitScans(j_common_ptr common)
{
    if (common->is_decompressor && reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxJpegScans)
        leaveDecoder(common);
}

// Creates the decoder and reads the header; false at any error.
bool readHeader(JpegDecoding& d, const uint8_t* data, size_t size)
{
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = leaveDecoder;
    d.error.manager.emit_message = onMessage;
    d.error.manager.output_message = printNothing;
    if (setjmp(d.error.leave) != 0)
        return false;
    d.created = true; // destroying a decoder whose creation failed frees what it got
    jpeg_create_decompress(&d.info);
    d.info.mem->max_memory_to_use = kMaxDecoderMemory;
    // Comments and application segments carry no picture: none is kept.
    // (libjpeg's default, said here so that it stays so: the reader then
    // steps over each by its length, looking only at the first bytes of the
    // two it knows, APP0 and APP14.)
    jpeg_save_markers(&d.info, JPEG_COM, 0);
    for (int n = 0; n < 16; ++n)
        jpeg_save_markers(&d.info, JPEG_APP0 + n, 0);
    d.progress.progress_monitor = limitScans;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return false;
    const J_COLOR_SPACE space = d.info.jpeg_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB)
        return false;
    d.info.out_color_space = JCS_EXT_RGBA;
    return true;
}

// Decodes every row into the target; false at any error or warning.
bool readPixels(JpegDecoding& d, uint8_t* pixels, size_t rowBytes)
{
    if (setjmp(d.error.leave) != 0)
        return false;
    if (!jpeg_start_decompress(&d.info))
        return false;
    if (d.info.output_components != 4 || d.info.output_width != d.info.image_width
        || d.info.output_height != d.info.image_height)
        return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + size_t(d.info.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1)
            return false;
    }
    return jpeg_finish_decompress(&d.info) == TRUE;
}

// Frees the decoder however the decode ends.
struct JpegDecoder {
    JpegDecoding d;
    JpegDecoder() { std::memset(&d, 0, sizeof d); }
    ~JpegDecoder()
    {
        if (d.created)
            jpeg_destroy_decompress(&d.info);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
};

} // namespace

bool hasJpegSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

ImageDecodeResult decodeJpeg(const uint8_t* data, size_t size, const ImageLimits& limits,
                             const PixelTargetFor& targetFor)
{
    if (!hasJpegSignature(data, size))
        return ImageDecodeResult::notPngOrJpeg;
    // Each scan may take the decoder over the whole picture: a file of too
    // many is refused before any of them is decoded. So is a file cut off
    // before its end, which the decoder would refuse only at that end.
    const JpegMarkers markers = walkJpegMarkers(data, size, kMaxJpegScans);
    if (markers.scans > kMaxJpegScans)
        return ImageDecodeResult::tooManyScans;
    if (!markers.ended)
        return ImageDecodeResult::damaged;
    JpegDecoder decoder;
    JpegDecoding& d = decoder.d;
    if (!readHeader(d, data, size))
        return ImageDecodeResult::damaged;
    const JDIMENSION width = d.info.image_width;
    const JDIMENSION height = d.info.image_height;
    if (!limits.allow(width, height))
        return ImageDecodeResult::tooLarge;
    const PixelTarget target = targetFor(int(width), int(height), jpegDecodeWork(markers));
    if (!target.holds(width))
        return ImageDecodeResult::refused;
    if (!readPixels(d, target.pixels, target.rowBytes))
        return ImageDecodeResult::damaged;
    return ImageDecodeResult::decoded;
}

} // namespace kqv
