#include "editor/images/decoding/PngDataBound.h"

#include "editor/images/decoding/PngChunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kqv {
namespace {

// The rows of one pass: how many, and the bytes of each, its filter byte
// included.
struct PassRows {
    uint64_t rows;
    uint64_t rowBytes;
};

// The passes that hold rows (one when not interlaced, up to seven of Adam7);
// none for a bit depth and colour type that do not go together.
std::vector<PassRows> passRows(uint32_t width, uint32_t height, int bitDepth, int colourType, bool interlaced)
{
    std::vector<PassRows> passes;
    const int samples = pngSamplesPerPixel(colourType, bitDepth);
    if (samples == 0 || width == 0 || height == 0)
        return passes;
    const uint64_t bits = uint64_t(samples) * uint64_t(bitDepth);
    const auto rowBytes = [bits](uint64_t columns) { return 1 + (columns * bits + 7) / 8; };
    if (!interlaced) {
        passes.push_back({height, rowBytes(width)});
        return passes;
    }
    // The seven passes of Adam7: first column, first row, column step, row step.
    static const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : adam7) {
        const uint64_t columns = width > p[0] ? (uint64_t(width) - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t rows = height > p[1] ? (uint64_t(height) - p[1] + p[3] - 1) / p[3] : 0;
        if (columns > 0 && rows > 0)
            passes.push_back({rows, rowBytes(columns)});
    }
    return passes;
}

// Follows the unpacked stream row by row: each row starts with its filter
// type, 0 to 4 (libpng stops at any other only when it reaches that row).
class RowWalk {
public:
    explicit RowWalk(std::vector<PassRows> passes) : passes(std::move(passes))
    {
        for (const PassRows& p : this->passes)
            total += p.rows * p.rowBytes;
        rowsLeft = this->passes.empty() ? 0 : this->passes[0].rows;
    }

    // The bytes of all rows.
    uint64_t bytes() const { return total; }

    // Takes the next n unpacked bytes; false when a row's filter type is
    // not one there is. Call only while bytes() are not yet passed.
    bool take(const uint8_t* unpacked, uint64_t n)
    {
        const uint64_t end = seen + n;
        while (nextRowAt < end && pass < passes.size()) {
            if (unpacked[nextRowAt - seen] > 4)
                return false;
            nextRowAt += passes[pass].rowBytes;
            if (--rowsLeft == 0 && ++pass < passes.size())
                rowsLeft = passes[pass].rows;
        }
        seen = end;
        return true;
    }

private:
    std::vector<PassRows> passes;
    uint64_t total = 0;
    size_t pass = 0;
    uint64_t rowsLeft = 0;
    uint64_t nextRowAt = 0;
    uint64_t seen = 0;
};

// Frees the inflater however the check ends.
struct Inflater {
    z_stream stream{};
    bool ready = false;
    Inflater() { ready = inflateInit(&stream) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

constexpr size_t kScratchBytes = 64 * 1024;

} // namespace

PngDataCheck checkPngData(const uint8_t* data, size_t size)
{
    // The signature, then IHDR (13 bytes and its CRC) as the first chunk.
    constexpr size_t kHeaderEnd = kPngSignatureBytes + 8 + 13 + 4;
    PngHeader header;
    if (data == nullptr || size < kHeaderEnd || std::memcmp(data, kPngSignature, kPngSignatureBytes) != 0
        || !readPngHeader(data, size, header))
        return PngDataCheck::damaged;
    RowWalk rows(passRows(header.width, header.height, header.bitDepth, header.colourType, header.interlaced));
    const uint64_t needed = rows.bytes();
    if (needed == 0)
        return PngDataCheck::damaged;

    Inflater inflater;
    if (!inflater.ready)
        return PngDataCheck::damaged;
    z_stream& z = inflater.stream;
    const std::unique_ptr<uint8_t[]> scratch(new uint8_t[kScratchBytes]);
    uint64_t produced = 0;
    bool inData = false, dataDone = false, ended = false;
    for (size_t at = kHeaderEnd;;) {
        // libpng reads the file up to its end chunk and stops at whatever is
        // damaged on the way, also after the last row: here that is found
        // before any row is decoded. (The chunks before the picture data
        // are read, cheaply, before this check.)
        PngChunk chunk;
        if (!pngChunkAt(data, size, at, chunk))
            return PngDataCheck::damaged;
        const bool pictureData = chunk.is("IDAT");
        if (inData || pictureData) {
            if (!pngChunkCrcHolds(chunk))
                return PngDataCheck::damaged;
            // After the picture data only ancillary chunks and the end chunk
            // may follow.
            if (!pictureData && !chunk.is("IEND") && chunk.critical())
                return PngDataCheck::damaged;
        }
        if (chunk.is("IEND"))
            break;
        if (!pictureData) {
            dataDone = inData;
            at = chunk.end();
            continue;
        }
        // Picture data after the stream's end, or after other chunks ended
        // its run, is not part of the picture.
        if (dataDone || (ended && chunk.length > 0))
            return PngDataCheck::surplus;
        inData = true;
        z.next_in = const_cast<Bytef*>(chunk.data);
        z.avail_in = uInt(chunk.length);
        // Until the chunk is used up and no output is pending.
        while (!ended && (z.avail_in > 0 || z.avail_out == 0)) {
            // Room for one byte more than the rows need shows a surplus.
            const uInt room = uInt(std::min<uint64_t>(kScratchBytes, needed - produced + 1));
            z.next_out = scratch.get();
            z.avail_out = room;
            const int result = inflate(&z, Z_NO_FLUSH);
            const uInt got = room - z.avail_out;
            if (produced + got > needed)
                return PngDataCheck::surplus;
            if (!rows.take(scratch.get(), got))
                return PngDataCheck::damaged;
            produced += got;
            if (result == Z_STREAM_END)
                ended = true;
            else if (result == Z_BUF_ERROR && z.avail_in == 0)
                break; // wants the next chunk
            else if (result != Z_OK)
                return PngDataCheck::damaged;
        }
        if (z.avail_in > 0)
            return PngDataCheck::surplus;
        at = chunk.end();
    }
    return produced == needed ? PngDataCheck::fits : PngDataCheck::damaged;
}

} // namespace kqv
