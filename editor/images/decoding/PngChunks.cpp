#include "editor/images/decoding/PngChunks.h"

#include <cstring>

#include <zlib.h>

namespace kqv {

uint32_t pngBigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool PngChunk::is(const char* name) const
{
    return std::memcmp(type, name, 4) == 0;
}

bool pngChunkCrcHolds(const PngChunk& chunk)
{
    const uLong crc = crc32(crc32(0, chunk.type, 4), chunk.data, uInt(chunk.length));
    return crc == pngBigEndian32(chunk.data + chunk.length);
}

bool pngChunkAt(const uint8_t* bytes, size_t size, size_t at, PngChunk& chunk)
{
    if (at > size || size - at < 12)
        return false;
    const uint32_t length = pngBigEndian32(bytes + at);
    if (length > 0x7FFFFFFFu || length > size - at - 12)
        return false;
    chunk.at = at;
    chunk.length = length;
    chunk.type = bytes + at + 4;
    chunk.data = bytes + at + 8;
    return true;
}

bool pngChunksWithinFile(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < kPngSignatureBytes || std::memcmp(bytes, kPngSignature, kPngSignatureBytes) != 0)
        return false;
    PngChunk chunk;
    for (size_t at = kPngSignatureBytes; pngChunkAt(bytes, size, at, chunk); at = chunk.end())
        if (chunk.is("IEND"))
            return true;
    return false;
}

} // namespace kqv
