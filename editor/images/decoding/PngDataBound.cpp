#include "editor/images/decoding/PngDataBound.h"

#include "editor/images/decoding/DecodeDeadline.h"
#include "editor/images/decoding/PngChunks.h"
#include "editor/images/decoding/PngPasses.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kqv {
namespace {

// Follows the unpacked stream row by row: each row starts with its filter
// type, 0 to 4 (libpng stops at any other only when it reaches that row).
class RowWalk {
public:
    explicit RowWalk(std::vector<PngPassRows> passes) : passes(std::move(passes))
    {
        for (const PngPassRows& p : this->passes)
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
    std::vector<PngPassRows> passes;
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

constexpr size_t kScratchBytes = 16 * 1024;

} // namespace

PngDataCheck checkPngData(const uint8_t* data, size_t size, DecodeDeadline& deadline)
{
    // The signature, then IHDR (13 bytes and its CRC) as the first chunk.
    constexpr size_t kHeaderEnd = kPngSignatureBytes + 8 + 13 + 4;
    PngHeader header;
    if (data == nullptr || size < kHeaderEnd || std::memcmp(data, kPngSignature, kPngSignatureBytes) != 0
        || !readPngHeader(data, size, header))
        return PngDataCheck::damaged;
    RowWalk rows(pngPassRows(header));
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
        // A chunk of picture data costs a unit or so (its check and
        // unpacking calls).
        if (deadline.spend(pictureData ? 1 : 0))
            return PngDataCheck::overTime;
        if (inData || pictureData) {
            if (!pngChunkCrcHolds(chunk, deadline))
                return deadline.passed() ? PngDataCheck::overTime : PngDataCheck::damaged;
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
        // The chunk's data goes to the inflater a piece at a time, so that
        // each step's work is bounded (a chunk of empty blocks of the stream
        // unpacks to nothing however long it is).
        const uint8_t* next = chunk.data;
        size_t left = chunk.length;
        // Until the chunk is used up and no output is pending.
        while (!ended && (z.avail_in > 0 || left > 0 || z.avail_out == 0)) {
            if (z.avail_in == 0 && left > 0) {
                const size_t piece = std::min(left, kScratchBytes);
                z.next_in = const_cast<Bytef*>(next);
                z.avail_in = uInt(piece);
                next += piece;
                left -= piece;
            }
            // Room for one byte more than the rows need shows a surplus.
            const uInt room = uInt(std::min<uint64_t>(kScratchBytes, needed - produced + 1));
            z.next_out = scratch.get();
            z.avail_out = room;
            const uInt before = z.avail_in;
            const int result = inflate(&z, Z_NO_FLUSH);
            const uInt got = room - z.avail_out;
            if (deadline.spend(got / 16 + (before - z.avail_in) / 16))
                return PngDataCheck::overTime;
            if (produced + got > needed)
                return PngDataCheck::surplus;
            if (!rows.take(scratch.get(), got))
                return PngDataCheck::damaged;
            produced += got;
            if (result == Z_STREAM_END)
                ended = true;
            else if (result == Z_BUF_ERROR && z.avail_in == 0 && left == 0)
                break; // wants the next chunk
            else if (result != Z_OK)
                return PngDataCheck::damaged;
        }
        if (z.avail_in > 0 || left > 0)
            return PngDataCheck::surplus;
        at = chunk.end();
    }
    return produced == needed ? PngDataCheck::fits : PngDataCheck::damaged;
}

} // namespace kqv
