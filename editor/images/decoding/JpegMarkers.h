#pragma once
// What the markers of JPEG file bytes show before anything is decoded: the
// frame (its size, components and sampling factors, its coding), and for
// each scan the 8 x 8 blocks it takes the decoder over. Each scan decodes
// every block of its components, whatever its bytes or spectral band: a
// progressive or arithmetic-coded scan of a few bytes still visits them
// all. The walk steps over marker segments by their lengths and over each
// scan's entropy-coded data up to the next marker other than a restart
// marker (a 0xFF byte within the data is followed by 0, or by more 0xFF
// bytes: fill bytes, which the decoder reads over); it stops at the
// end-of-image marker, at the end of the bytes, past a number of scans, or
// when the deadline passes, and never reads outside the bytes, whatever
// they are.

#include <cstddef>
#include <cstdint>

namespace kqv {

class DecodeDeadline;

// How a scan decodes its blocks: one sequential scan (every coefficient of
// each block at once), or a progressive scan of the DC or AC coefficients,
// first or refining (successive approximation).
enum class JpegScanKind { sequential, dcFirst, dcRefine, acFirst, acRefine };
constexpr int kJpegScanKinds = 5;

struct JpegMarkers {
    int scans = 0;             // start-of-scan markers, counted up to one past the limit
    uint64_t scanBytes = 0;    // bytes of the scans' entropy-coded data, from the end of each scan's
                               // header to the 0xFF of the marker after it (the fill bytes before
                               // that marker too): what the decoder reads of each scan
    bool arithmetic = false;   // a frame of arithmetic coding
    bool progressive = false;  // a progressive frame
    bool ended = false;        // reaches its end-of-image marker
    uint32_t width = 0, height = 0; // of the frame header (the last one, if several)
    uint64_t frameBlocks = 0;  // blocks of all the frame's components (each is turned into pixels once)
    uint64_t upsampledPixels = 0; // pixels of the components of less than the frame's largest sampling,
                                  // each of which is upsampled (per component)
    bool buffered = false;     // the decoder keeps every coefficient of the picture (a progressive
                               // frame, or a first scan of fewer components than the frame)
    // Blocks the scans cover, and bytes of their entropy-coded data, by the
    // scans' kind (a block counts once for each scan that covers it); a
    // scan of components the frame has not named covers none (the decoder
    // refuses it).
    uint64_t blocks[kJpegScanKinds] = {};
    uint64_t bytes[kJpegScanKinds] = {};
};

// Walks the markers after the start-of-image marker, counting scans up to
// one more than scanLimit.
JpegMarkers walkJpegMarkers(const uint8_t* data, size_t size, int scanLimit, DecodeDeadline& deadline);

} // namespace kqv
