/*
 * Reads PNG chunk fields in big-endian order and finds each chunk only when the whole of it lies
 * within the bytes. It walks the chunks from the signature to IEND, telling the deadline of each
 * one, and sums a chunk's CRC in pieces so the deadline can stop it. It also reads IHDR's fields
 * and says how many samples a colour type and depth give.
 */
#include "editor/images/decoding/PngChunks.h"

#include "editor/images/decoding/DecodeDeadline.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace kqv {

uint32_t pngBigEndian32(const uint8_t* p)
{
    // Most significant byte first: bytes 00 00 01 02 give 258.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool PngChunk::is(const char* name) const
{
    return std::memcmp(type, name, 4) == 0;
}

bool pngChunkCrcHolds(const PngChunk& chunk, DecodeDeadline& deadline)
{
    // Summing takes some 64th of a unit a byte.
    constexpr uint32_t kPiece = 256 * 1024;
    // The CRC covers the type and the data, not the length field.
    uLong crc = crc32(0, chunk.type, 4);
    for (uint32_t at = 0; at < chunk.length; at += kPiece) {
        const uint32_t piece = std::min(kPiece, chunk.length - at);
        crc = crc32(crc, chunk.data + at, uInt(piece));
        if (deadline.spend(piece / 64))
            return false;
    }
    // For a chunk from pngChunkAt the stored CRC follows the data and lies within the bytes.
    return crc == pngBigEndian32(chunk.data + chunk.length);
}

bool pngChunkAt(const uint8_t* bytes, size_t size, size_t at, PngChunk& chunk)
{
    // Testing at > size first keeps size - at from wrapping.
    if (at > size || size - at < 12)
        return false;
    const uint32_t length = pngBigEndian32(bytes + at);
    // The subtraction cannot wrap after the check above. Example: at 8 in a 100-byte file, a
    // stated length of 1000000 is refused.
    if (length > 0x7FFFFFFFu || length > size - at - 12)
        return false;
    chunk.at = at;
    chunk.length = length;
    chunk.type = bytes + at + 4;
    chunk.data = bytes + at + 8;
    return true;
}

bool pngChunksWithinFile(const uint8_t* bytes, size_t size, DecodeDeadline& deadline)
{
    if (bytes == nullptr || size < kPngSignatureBytes || std::memcmp(bytes, kPngSignature, kPngSignatureBytes) != 0)
        return false;
    PngChunk chunk;
    for (size_t at = kPngSignatureBytes; pngChunkAt(bytes, size, at, chunk) && !deadline.spend(0); at = chunk.end())
        if (chunk.is("IEND"))
            return true;
    return false;
}

bool readPngHeader(const uint8_t* bytes, size_t size, PngHeader& header)
{
    PngChunk chunk;
    if (bytes == nullptr || size < kPngSignatureBytes
        || !pngChunkAt(bytes, size, kPngSignatureBytes, chunk) || chunk.length != 13 || !chunk.is("IHDR"))
        return false;
    const uint8_t* h = chunk.data;
    header.width = pngBigEndian32(h);
    header.height = pngBigEndian32(h + 4);
    header.bitDepth = h[8];
    header.colourType = h[9];
    // Bytes 10 and 11 are not read; any interlace byte other than 1 reads as not interlaced.
    header.interlaced = h[12] == 1;
    return true;
}

int pngSamplesPerPixel(int colourType, int bitDepth)
{
    // Example: colour type 2 gives 3 at depth 8 and 0 at depth 4.
    const bool eightOrSixteen = bitDepth == 8 || bitDepth == 16;
    const bool upToEight = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    switch (colourType) {
    case 0: // grey
        return upToEight || bitDepth == 16 ? 1 : 0;
    case 2: // RGB
        return eightOrSixteen ? 3 : 0;
    case 3: // palette
        return upToEight ? 1 : 0;
    case 4: // grey and alpha
        return eightOrSixteen ? 2 : 0;
    case 6: // RGBA
        return eightOrSixteen ? 4 : 0;
    default:
        return 0;
    }
}

} // namespace kqv
