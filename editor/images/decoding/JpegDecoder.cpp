#include "editor/images/decoding/JpegDecoder.h"

#include "editor/images/decoding/DecodeDeadline.h"
#include "editor/images/decoding/JpegDecodeWork.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>

#include <jpeglib.h>

namespace kqv {
namespace {

// libjpeg's working memory beyond the output rows (a progressive picture
// keeps all its coefficients: 6 bytes a pixel at most).
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

// The file's bytes are handed to libjpeg a piece at a time, so that its
// reading tells the deadline its work (libjpeg steps over junk between
// markers byte by byte) and is stopped within a piece once it passed.
constexpr size_t kSourcePieceBytes = 64 * 1024;

// Plain data only: the functions that call setjmp hold nothing that a
// longjmp would have to destroy.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf leave;
};

struct JpegSource {
    jpeg_source_mgr manager; // first: libjpeg's pointer to it points to this
    const uint8_t* data;
    size_t size;
    size_t handed; // bytes handed to libjpeg so far
};

struct JpegDecoding {
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_progress_mgr progress;
    JpegSource source;
    DecodeDeadline* deadline;
    DecodeWork perBlock256; // the work of a block of a scan taken in, in 256ths of a unit
    DecodeWork perRow256;   // the work of a row of pixels read, likewise
    bool readingRows;
    bool created;
};

JpegDecoding& decodingOf(j_common_ptr common)
{
    return *static_cast<JpegDecoding*>(common->client_data);
}

[[noreturn]] void leaveDecoder(j_common_ptr common)
{
    std::longjmp(reinterpret_cast<JpegError*>(common->err)->leave, 1);
}

void spendOrLeave(j_common_ptr common, DecodeWork work)
{
    if (decodingOf(common).deadline->spend(work))
        leaveDecoder(common);
}

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

// The next piece. Reading past the end is an error: the marker walk found
// the end-of-image marker before the decoder started, where libjpeg stops.
boolean fillSource(j_decompress_ptr info)
{
    JpegSource& source = decodingOf(reinterpret_cast<j_common_ptr>(info)).source;
    if (source.handed >= source.size)
        leaveDecoder(reinterpret_cast<j_common_ptr>(info));
    const size_t piece = std::min(kSourcePieceBytes, source.size - source.handed);
    spendOrLeave(reinterpret_cast<j_common_ptr>(info), piece / 64);
    source.manager.next_input_byte = source.data + source.handed;
    source.manager.bytes_in_buffer = piece;
    source.handed += piece;
    return TRUE;
}

// Steps over a segment (a comment or application data) without reading it.
void skipSource(j_decompress_ptr info, long count)
{
    JpegSource& source = decodingOf(reinterpret_cast<j_common_ptr>(info)).source;
    if (count <= 0)
        return;
    const size_t at = source.handed - source.manager.bytes_in_buffer + size_t(count);
    if (at > source.size)
        leaveDecoder(reinterpret_cast<j_common_ptr>(info));
    spendOrLeave(reinterpret_cast<j_common_ptr>(info), 0);
    source.manager.next_input_byte = source.data + at;
    source.manager.bytes_in_buffer = std::min(kSourcePieceBytes, source.size - at);
    source.handed = at + source.manager.bytes_in_buffer;
}

// Level -1 is a warning about damaged data: it ends the decode as an error
// does. Trace levels (0 and above) are ignored.
void onMessage(j_common_ptr common, int level)
{
    if (level < 0)
        leaveDecoder(common);
}

void printNothing(j_common_ptr) {}

// Called for each row of blocks of each scan the decoder takes in before
// it gives rows of pixels (a progressive picture's scans), and for each row
// read. A file of endless scans would keep the decoder busy without bound
// (they are counted before decoding too; this guards that count).
void onProgress(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxJpegScans)
        leaveDecoder(common);
    // The rows read tell their own work.
    JpegDecoding& d = decodingOf(common);
    if (d.readingRows)
        return;
    const int rowsOfBlocks = info->comps_in_scan == 1 && info->cur_comp_info[0] != nullptr
                                 ? info->cur_comp_info[0]->v_samp_factor
                                 : 1;
    const DecodeWork blocks = DecodeWork(info->MCUs_per_row) * DecodeWork(info->blocks_in_MCU) * DecodeWork(rowsOfBlocks);
    if (d.deadline->spend256(blocks * d.perBlock256))
        leaveDecoder(common);
}

// Creates the decoder and reads the header; false at any error.
bool readHeader(JpegDecoding& d, const uint8_t* data, size_t size)
{
    d.info.client_data = &d;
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
    d.progress.progress_monitor = onProgress;
    d.info.progress = &d.progress;
    d.source = {{}, data, size, 0};
    d.source.manager.init_source = startSource;
    d.source.manager.fill_input_buffer = fillSource;
    d.source.manager.skip_input_data = skipSource;
    d.source.manager.resync_to_restart = jpeg_resync_to_restart;
    d.source.manager.term_source = endSource;
    d.info.src = &d.source.manager;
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
    d.readingRows = true;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + size_t(d.info.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1 || d.deadline->spend256(d.perRow256))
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
                             const PixelTargetFor& targetFor, DecodeDeadline& deadline)
{
    if (!hasJpegSignature(data, size))
        return ImageDecodeResult::notPngOrJpeg;
    // Each scan may take the decoder over the whole picture: a file of too
    // many is refused before any of them is decoded. So is a file cut off
    // before its end, which the decoder would refuse only at that end.
    const JpegMarkers markers = walkJpegMarkers(data, size, kMaxJpegScans, deadline);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (markers.scans > kMaxJpegScans)
        return ImageDecodeResult::tooManyScans;
    if (!markers.ended)
        return ImageDecodeResult::damaged;
    JpegDecoder decoder;
    JpegDecoding& d = decoder.d;
    d.deadline = &deadline;
    const bool headerRead = readHeader(d, data, size);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (!headerRead)
        return ImageDecodeResult::damaged;
    const JDIMENSION width = d.info.image_width;
    const JDIMENSION height = d.info.image_height;
    if (!limits.allow(width, height))
        return ImageDecodeResult::tooLarge;
    const JpegWork work = jpegDecodeWork(markers);
    const PixelTarget target = targetFor(int(width), int(height), work.total());
    if (!target.holds(width))
        return ImageDecodeResult::refused;
    // The scans taken in before any row is read tell their work by their
    // blocks; a picture of one scan takes it in as its rows are read.
    DecodeWork scanBlocks = 0;
    for (const uint64_t blocks : markers.blocks)
        scanBlocks += blocks;
    d.perBlock256 = work.input * 256 / std::max<DecodeWork>(scanBlocks, 1);
    d.perRow256 = (jpeg_has_multiple_scans(&d.info) ? work.output : work.total()) * 256 / height;
    const bool read = readPixels(d, target.pixels, target.rowBytes);
    if (deadline.passed())
        return ImageDecodeResult::overTime;
    if (!read)
        return ImageDecodeResult::damaged;
    return ImageDecodeResult::decoded;
}

} // namespace kqv
