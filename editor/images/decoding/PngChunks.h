#pragma once
// The chunk layout of PNG file bytes: the signature, then chunks of a
// 4-byte big-endian data length, a 4-byte type, the data and a 4-byte CRC,
// up to the end chunk "IEND". A type whose first letter is upper case names
// a critical chunk, one that a reader must understand; lower case an
// ancillary one, which a reader may skip.

#include <cstddef>
#include <cstdint>

namespace kqv {

class DecodeDeadline;

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kPngSignatureBytes = sizeof kPngSignature;

uint32_t pngBigEndian32(const uint8_t* p);

// One chunk of the file's bytes.
struct PngChunk {
    size_t at = 0;                 // offset of its length field
    uint32_t length = 0;           // of its data
    const uint8_t* type = nullptr; // 4 bytes
    const uint8_t* data = nullptr; // `length` bytes, then the CRC

    bool is(const char* name) const;
    bool critical() const { return (type[0] & 0x20) == 0; }
    // Offset of the next chunk.
    size_t end() const { return at + 12 + size_t(length); }
};

// Whether the chunk's CRC (of its type and data) is the one it holds. The
// data is summed a piece at a time, each piece's work told to the deadline;
// false when it passed on the way.
bool pngChunkCrcHolds(const PngChunk& chunk, DecodeDeadline& deadline);

// The chunk at `at`, when the whole of it (length, type, data and CRC) lies
// within the file.
bool pngChunkAt(const uint8_t* bytes, size_t size, size_t at, PngChunk& chunk);

// Whether the bytes start with the signature and every chunk up to the end
// chunk lies within the file. libpng sets aside (and clears) a chunk's
// stated length before it reads the chunk, so a file of a hundred bytes
// that states a chunk of a gigabyte costs a gigabyte and a second before
// the read fails: such a file is refused first. False too when the deadline
// passed on the way (a file of millions of chunks).
bool pngChunksWithinFile(const uint8_t* bytes, size_t size, DecodeDeadline& deadline);

// The header chunk "IHDR", first after the signature, of 13 bytes: width,
// height, bit depth, colour type, compression, filter and interlace method.
struct PngHeader {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool interlaced = false; // Adam7
};
bool readPngHeader(const uint8_t* bytes, size_t size, PngHeader& header);

// Samples per pixel, or 0 when the colour type does not take the depth.
int pngSamplesPerPixel(int colourType, int bitDepth);

} // namespace kqv
