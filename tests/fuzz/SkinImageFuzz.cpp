// Fuzz target of the checked picture reader of skins and panel pictures:
// whatever the bytes, a decode either gives a picture of a size within the
// limits whose every row it wrote, or stops at the first error; it never
// writes outside the target the reader asked for, and it asks for one only
// within the limits, telling the work of the decode. A JPEG that decodes is
// also taken in by libjpeg on its own, through a source that tells how far
// libjpeg has read: the scans it read, and the bytes of their data, are the
// ones the marker walk counted before decoding (what the work is charged
// for).

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/images/decoding/JpegDecoder.h"
#include "editor/images/decoding/JpegMarkers.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What libjpeg read of a file's scans, taking in its input alone (no
// pixels), stopped at its first error or warning (then `clean` is false).
struct JpegReading {
    bool clean = false;
    int scans = 0;
    uint64_t scanBytes = 0;
};

// libjpeg's state for the reading: plain data, which a longjmp out of it
// leaves as it is.
struct Reading {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    std::jmp_buf leave;
    jpeg_source_mgr source;
    const uint8_t* data;
    size_t size;
};

[[noreturn]] void leave(j_common_ptr common)
{
    std::longjmp(static_cast<Reading*>(common->client_data)->leave, 1);
}

void onMessage(j_common_ptr common, int level)
{
    if (level < 0) // a warning
        leave(common);
}

void printNothing(j_common_ptr) {}
void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

// The whole file is handed over at once: libjpeg asks for more only past
// its end.
boolean fillSource(j_decompress_ptr info)
{
    leave(reinterpret_cast<j_common_ptr>(info));
}

void skipSource(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    if (size_t(count) > info->src->bytes_in_buffer)
        leave(reinterpret_cast<j_common_ptr>(info));
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= size_t(count);
}

// How far libjpeg has read.
size_t readTo(const Reading& r)
{
    return r.size - r.source.bytes_in_buffer;
}

size_t afterFFs(const Reading& r, size_t at)
{
    while (at < r.size && r.data[at] == 0xFF)
        ++at;
    return at;
}

// Where the data of a scan libjpeg has just finished ends, as the marker
// walk counts it: at the 0xFF of the marker after it. libjpeg's decoder
// has read either that marker (it keeps its code, `unread`) or up to the
// fill bytes before it (in a reading without warnings nothing but 0xFF bytes
// lies between). A restart marker there is one of no segment after which
// the data would go on: libjpeg reads on to the marker after it.
size_t scanDataEnd(const Reading& r, int unread)
{
    const size_t at = readTo(r);
    size_t code = unread != 0 ? at - 1 : afterFFs(r, at);
    while (code + 1 < r.size && r.data[code] >= 0xD0 && r.data[code] <= 0xD7 && r.data[code + 1] == 0xFF)
        code = afterFFs(r, code + 1);
    return code - 1;
}

JpegReading readJpegInput(Reading& r, const uint8_t* data, size_t size)
{
    JpegReading read;
    r.data = data;
    r.size = size;
    r.info.client_data = &r;
    r.info.err = jpeg_std_error(&r.error);
    r.error.error_exit = leave;
    r.error.emit_message = onMessage;
    r.error.output_message = printNothing;
    if (setjmp(r.leave) != 0)
        return read;
    jpeg_create_decompress(&r.info);
    r.source.next_input_byte = data;
    r.source.bytes_in_buffer = size;
    r.source.init_source = startSource;
    r.source.fill_input_buffer = fillSource;
    r.source.skip_input_data = skipSource;
    r.source.resync_to_restart = jpeg_resync_to_restart;
    r.source.term_source = endSource;
    r.info.src = &r.source;
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK)
        return read;
    // The header is read up to the first scan's data. Every scan is taken
    // in, row of blocks by row of blocks, without giving any pixels.
    size_t scanStart = readTo(r);
    read.scans = 1;
    r.info.buffered_image = TRUE;
    jpeg_start_decompress(&r.info);
    for (;;) {
        const int step = jpeg_consume_input(&r.info);
        if (step == JPEG_REACHED_SOS) {
            scanStart = readTo(r);
            ++read.scans;
        } else if (step == JPEG_SCAN_COMPLETED) {
            read.scanBytes += scanDataEnd(r, r.info.unread_marker) - scanStart;
        } else if (step == JPEG_REACHED_EOI) {
            break;
        } else if (step == JPEG_SUSPENDED) {
            return read;
        }
    }
    read.clean = true;
    return read;
}

// The reading of a JPEG by libjpeg alone, its memory freed however it ends.
JpegReading readJpegInput(const uint8_t* data, size_t size)
{
    Reading* r = static_cast<Reading*>(std::calloc(1, sizeof(Reading)));
    check(r != nullptr);
    const JpegReading read = readJpegInput(*r, data, size);
    jpeg_destroy_decompress(&r->info);
    std::free(r);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Smaller than a skin's limits, so that each run stays quick.
    const kqv::ImageLimits limits{2048, 1024LL * 1024};
    std::vector<uint8_t> pixels;
    int asked = 0;
    int width = 0, height = 0;
    const auto targetFor = [&](int w, int h, kqv::DecodeWork work) -> kqv::PixelTarget {
        ++asked;
        check(w >= 1 && h >= 1 && w <= limits.maxSide && h <= limits.maxSide
              && (long long)w * h <= limits.maxPixels);
        // At least a 64th of a unit a pixel; at most two a pixel, the
        // most a block of a scan and a kept block cost for every block the
        // most scans could cover (units of 32 x 32 pixels of at most 48
        // blocks, padded at the edges), four a byte of the input, a row's
        // and a chunk's calls, and the pages of the pixels.
        const kqv::DecodeWork pixelCount = kqv::DecodeWork(w) * kqv::DecodeWork(h);
        const kqv::DecodeWork blocks = 48 * (kqv::DecodeWork(w) / 32 + 2) * (kqv::DecodeWork(h) / 32 + 2);
        check(work >= pixelCount / 64
              && work <= pixelCount * 2 + blocks * (25 + 6 * (kqv::kMaxJpegScans + 1)) + kqv::DecodeWork(size) * 4
                             + kqv::DecodeWork(h) * 8 + kqv::targetPagesWork(kqv::DecodeWork(w), kqv::DecodeWork(h)));
        width = w;
        height = h;
        // Rows padded as the framework's images may be; the padding must
        // stay as it was.
        const size_t rowBytes = size_t(w) * 4 + 8;
        pixels.assign(rowBytes * size_t(h), 0xA5);
        return {pixels.data(), rowBytes};
    };
    const kqv::ImageDecodeResult result = kqv::decodeCheckedImage(data, size, limits, targetFor);
    check(asked <= 1);
    if (result == kqv::ImageDecodeResult::decoded) {
        check(asked == 1);
        const size_t rowBytes = size_t(width) * 4 + 8;
        for (int y = 0; y < height; ++y)
            for (size_t i = size_t(width) * 4; i < rowBytes; ++i)
                check(pixels[size_t(y) * rowBytes + i] == 0xA5);
    }
    // The walk counts the scans and scan bytes that libjpeg reads, in a
    // reading without warnings.
    if (result == kqv::ImageDecodeResult::decoded && kqv::hasJpegSignature(data, size)) {
        const JpegReading read = readJpegInput(data, size);
        if (read.clean) {
            kqv::DecodeDeadline none;
            const kqv::JpegMarkers walked = kqv::walkJpegMarkers(data, size, kqv::kMaxJpegScans, none);
            check(walked.scans == read.scans);
            check(walked.scanBytes == read.scanBytes);
        }
    }
    return 0;
}
