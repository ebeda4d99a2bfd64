#include "editor/images/decoding/JpegMarkers.h"

#include "editor/images/decoding/DecodeDeadline.h"

#include <cstring>

namespace kqv {
namespace {

// libjpeg's bounds: it refuses a frame of more components, or a sampling
// factor outside 1..4.
constexpr int kMaxFrameComponents = 10;
constexpr int kMaxSamplingFactor = 4;

struct FrameComponent {
    int id = 0;
    int h = 0, v = 0;
    uint64_t blocksWide = 0, blocksHigh = 0; // of the component alone
};

struct Frame {
    bool known = false;
    int hMax = 1, vMax = 1;
    uint64_t mcusWide = 0, mcusHigh = 0; // of scans of several components
    int count = 0;
    FrameComponent components[kMaxFrameComponents];
};

uint64_t divideUp(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

size_t bigEndian16(const uint8_t* p)
{
    return size_t(p[0]) << 8 | p[1];
}

// A frame header's segment (after its length): precision, height, width,
// components of an id, sampling factors and table each. Sizes are those of
// the segment; a frame libjpeg would refuse covers no blocks.
void readFrame(const uint8_t* segment, size_t length, JpegMarkers& found, Frame& frame)
{
    if (length < 6)
        return;
    const uint32_t height = uint32_t(bigEndian16(segment + 1));
    const uint32_t width = uint32_t(bigEndian16(segment + 3));
    const int count = segment[5];
    found.width = width;
    found.height = height;
    if (count < 1 || count > kMaxFrameComponents || length < 6 + 3 * size_t(count) || width == 0 || height == 0)
        return;
    Frame read;
    for (int c = 0; c < count; ++c) {
        FrameComponent& component = read.components[c];
        component.id = segment[6 + 3 * c];
        component.h = segment[7 + 3 * c] >> 4;
        component.v = segment[7 + 3 * c] & 15;
        if (component.h < 1 || component.h > kMaxSamplingFactor || component.v < 1
            || component.v > kMaxSamplingFactor)
            return;
        read.hMax = component.h > read.hMax ? component.h : read.hMax;
        read.vMax = component.v > read.vMax ? component.v : read.vMax;
    }
    read.count = count;
    read.known = true;
    read.mcusWide = divideUp(width, 8 * uint64_t(read.hMax));
    read.mcusHigh = divideUp(height, 8 * uint64_t(read.vMax));
    for (int c = 0; c < count; ++c) {
        FrameComponent& component = read.components[c];
        component.blocksWide = divideUp(uint64_t(width) * uint64_t(component.h), 8 * uint64_t(read.hMax));
        component.blocksHigh = divideUp(uint64_t(height) * uint64_t(component.v), 8 * uint64_t(read.vMax));
        found.frameBlocks += component.blocksWide * component.blocksHigh;
        if (component.h < read.hMax || component.v < read.vMax)
            found.upsampledPixels += uint64_t(width) * height;
    }
    frame = read;
}

// A scan header's segment (after its length): its components, each of an
// id and tables, then its band and successive approximation. A scan of a
// component the frame has not named covers nothing: the decoder refuses it.
JpegScanKind readScan(const uint8_t* segment, size_t length, const Frame& frame, JpegMarkers& found)
{
    if (!frame.known || length < 1)
        return JpegScanKind::sequential;
    const int count = segment[0];
    if (count < 1 || count > 4 || length != 4 + 2 * size_t(count))
        return JpegScanKind::sequential;
    uint64_t blocks = 0;
    for (int i = 0; i < count; ++i) {
        const FrameComponent* component = nullptr;
        for (int c = 0; c < frame.count && component == nullptr; ++c)
            if (frame.components[c].id == segment[1 + 2 * i])
                component = &frame.components[c];
        if (component == nullptr)
            return JpegScanKind::sequential;
        // A scan of one component decodes its blocks; a scan of several
        // decodes whole units of each one's sampling factors, which pad
        // the picture's edges.
        blocks += count == 1 ? component->blocksWide * component->blocksHigh
                             : frame.mcusWide * frame.mcusHigh * uint64_t(component->h * component->v);
    }
    const uint8_t* band = segment + 1 + 2 * count;
    const bool dc = band[0] == 0;
    const bool refining = (band[2] >> 4) != 0;
    JpegScanKind kind = JpegScanKind::sequential;
    if (found.progressive)
        kind = dc ? (refining ? JpegScanKind::dcRefine : JpegScanKind::dcFirst)
                  : (refining ? JpegScanKind::acRefine : JpegScanKind::acFirst);
    found.blocks[int(kind)] += blocks;
    if (found.scans == 1)
        found.buffered = found.progressive || count < frame.count;
    return kind;
}

bool isFrameMarker(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isRestartMarker(uint8_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Walking over bytes one by one costs the walk some 1/64 of a unit a byte.
bool walked(DecodeDeadline& deadline, size_t bytes)
{
    return deadline.spend(bytes / 64);
}

// The offset of the next 0xFF byte from `at`, or the size.
size_t nextFF(const uint8_t* data, size_t size, size_t at)
{
    const void* ff = at < size ? std::memchr(data + at, 0xFF, size - at) : nullptr;
    return ff != nullptr ? size_t(static_cast<const uint8_t*>(ff) - data) : size;
}

// The offset of the first byte after the run of 0xFF bytes at `at`, or the
// size.
size_t afterFFs(const uint8_t* data, size_t size, size_t at)
{
    while (at < size && data[at] == 0xFF)
        ++at;
    return at;
}

// Where the entropy-coded data of a scan that starts at `at` ends: at the
// 0xFF of the marker after it. Within the data a 0xFF byte is followed by 0
// (the data byte 0xFF), by a restart marker, or by more 0xFF bytes: fill
// bytes, which the decoder reads over as it reads the data. The marker is
// the byte after a run of 0xFF bytes that is neither 0 nor a restart
// marker, its 0xFF the last of the run; the fill bytes before it are the
// scan's too (the decoder reads them as it looks for more data). The size
// when the data runs to the end of the bytes, or the deadline passed.
size_t scanDataEnd(const uint8_t* data, size_t size, size_t at, DecodeDeadline& deadline)
{
    while (at < size) {
        const size_t ff = nextFF(data, size, at);
        const size_t code = afterFFs(data, size, ff);
        if (code >= size || walked(deadline, code - at))
            return size;
        if (data[code] != 0x00 && !isRestartMarker(data[code]))
            return code - 1;
        at = code + 1;
    }
    return size;
}

} // namespace

JpegMarkers walkJpegMarkers(const uint8_t* data, size_t size, int scanLimit, DecodeDeadline& deadline)
{
    JpegMarkers found;
    Frame frame;
    bool frameSeen = false;
    size_t at = 2; // after the start-of-image marker
    while (data != nullptr && at + 1 < size && found.scans <= scanLimit) {
        if (data[at] != 0xFF || data[at + 1] == 0xFF) { // junk, or fill bytes before a marker
            const size_t next = data[at] != 0xFF ? nextFF(data, size, at) : afterFFs(data, size, at) - 1;
            if (walked(deadline, next - at))
                break;
            at = next;
            continue;
        }
        const uint8_t marker = data[at + 1];
        at += 2;
        if (marker == 0xD9) {
            found.ended = true;
            break;
        }
        if (marker == 0x00 || marker == 0x01 || isRestartMarker(marker)) // no segment
            continue;
        if (size - at < 2)
            break;
        const size_t length = bigEndian16(data + at);
        if (length < 2 || length > size - at)
            break;
        const uint8_t* segment = data + at + 2;
        at += length;
        // The decoder takes the first frame header and refuses a second.
        if (isFrameMarker(marker) && !frameSeen) {
            frameSeen = true;
            found.arithmetic = marker >= 0xC8;
            found.progressive = marker == 0xC2 || marker == 0xCA;
            readFrame(segment, length - 2, found, frame);
        }
        if (marker != 0xDA)
            continue;
        ++found.scans;
        const JpegScanKind kind = readScan(segment, length - 2, frame, found);
        const size_t scanStart = at;
        at = scanDataEnd(data, size, at, deadline);
        found.scanBytes += at - scanStart;
        found.bytes[int(kind)] += at - scanStart;
    }
    return found;
}

} // namespace kqv
