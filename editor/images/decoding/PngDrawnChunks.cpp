/*
 * Walks a PNG's chunks once to count them, check the CRCs of the kept chunks and find the end
 * chunk's end. Only when some chunk is left out does it walk again up to that end, copying the
 * signature and the kept chunks into its own buffer, to which data() then points.
 */
#include "editor/images/decoding/PngDrawnChunks.h"

#include "editor/images/decoding/DecodeDeadline.h"

namespace kqv {

bool PngDrawnChunks::drawnChunk(const PngChunk& chunk)
{
    return chunk.critical() || chunk.is("tRNS") || chunk.is("gAMA") || chunk.is("sRGB");
}

PngDrawnChunks::PngDrawnChunks(const uint8_t* bytes, size_t size, DecodeDeadline& deadline) : drawn(bytes)
{
    // The first walk measures what is kept and finds the end chunk's end.
    PngChunk chunk;
    size_t end = kPngSignatureBytes;
    size_t kept = kPngSignatureBytes;
    for (size_t at = kPngSignatureBytes; pngChunkAt(bytes, size, at, chunk); at = chunk.end()) {
        ++walked;
        const bool pictureChunk = chunk.is("IDAT");
        pictureData += pictureChunk ? 1 : 0;
        if (drawnChunk(chunk)) {
            kept += chunk.end() - chunk.at;
            // The picture data's CRC is left to the unpacking. Once a check fails, the && keeps
            // crcsGood false and no later CRC is computed.
            crcsGood = crcsGood && (pictureChunk || pngChunkCrcHolds(chunk, deadline));
        } else {
            ++omitted;
        }
        end = chunk.end();
        if (chunk.is("IEND") || deadline.spend256(kWalksPerChunk256))
            break;
    }
    // With nothing left out, data() stays the caller's bytes, cut at the end chunk's end, so bytes
    // after the end chunk are never given.
    drawnSize = end;
    if (omitted == 0 || deadline.passed())
        return;
    copy.reserve(kept);
    copy.insert(copy.end(), bytes, bytes + kPngSignatureBytes);
    for (size_t at = kPngSignatureBytes; at < end && pngChunkAt(bytes, size, at, chunk); at = chunk.end()) {
        if (drawnChunk(chunk))
            copy.insert(copy.end(), bytes + chunk.at, bytes + chunk.end());
        if (deadline.spend(drawnChunk(chunk) ? chunk.length / 64 : 0))
            return;
    }
    drawn = copy.data();
    drawnSize = copy.size();
}

} // namespace kqv
