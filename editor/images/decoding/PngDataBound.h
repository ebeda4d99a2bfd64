#pragma once
// Bounds the work of decoding a PNG file by its size and its picture's size.
// A PNG's picture data is one zlib stream spread over its IDAT chunks, which
// must unpack to exactly the picture's rows. libpng unpacks whatever follows
// the last row, only to warn about it afterwards, so a small file of surplus
// data (a 1 x 1 picture whose data unpacks to gigabytes) keeps it busy for
// minutes. checkPngData unpacks the stream into a scratch buffer and stops as
// soon as it yields more than the rows need: its work is at most the rows'
// bytes plus the file's. It also finds, on the way, whatever libpng would
// refuse only after decoding the rows before it, so that a damaged file is
// refused before any row is decoded and costs no more than its unpacking.
// Each chunk and each step of the unpacking tells the deadline its work.

#include <cstddef>
#include <cstdint>

namespace kqv {

class DecodeDeadline;

enum class PngDataCheck {
    fits,    // the stream unpacks to the rows, nothing more
    surplus, // more data than the rows need, or compressed data after the stream's end
    damaged, // anything libpng would refuse on the way to the end chunk: a chunk
             // cut off or of a wrong CRC, a critical chunk after the picture data,
             // a broken stream, less data than the rows need, a row of an unknown
             // filter type, no end chunk
    overTime, // the deadline passed before the check was done
};

// Checks the picture data of PNG file bytes (the signature included).
PngDataCheck checkPngData(const uint8_t* data, size_t size, DecodeDeadline& deadline);

} // namespace kqv
