#pragma once
// Bounds the work of decoding a PNG file by its size and its picture's size.
// A PNG's picture data is one zlib stream spread over its IDAT chunks, which
// must unpack to exactly the picture's rows. libpng unpacks whatever follows
// the last row, only to warn about it afterwards, so a small file of surplus
// data (a 1 x 1 picture whose data unpacks to gigabytes) keeps it busy for
// minutes. checkPngData unpacks the stream into a scratch buffer and stops as
// soon as it yields more than the rows need: its work is at most the rows'
// bytes plus the file's. It also checks the data chunks' CRCs and the
// stream's own checks, so that most damaged files are refused before libpng
// decodes any row.

#include <cstddef>
#include <cstdint>

namespace kqv {

enum class PngDataCheck {
    fits,    // the stream unpacks to the rows, nothing more
    surplus, // more data than the rows need, or compressed data after the stream's end
    damaged, // no header, a damaged data chunk, a broken stream, or less data than the rows need
};

// The bytes of the filtered rows of a picture with this header: each row's
// filter byte and its packed samples, over every pass of an interlaced
// picture; 0 for a bit depth and colour type that do not go together.
uint64_t pngRowBytesInAll(uint32_t width, uint32_t height, int bitDepth, int colourType, bool interlaced);

// Checks the picture data of PNG file bytes (the signature included).
PngDataCheck checkPngData(const uint8_t* data, size_t size);

} // namespace kqv
