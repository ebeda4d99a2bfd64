#pragma once
// The rows a PNG picture's data holds: one pass of rows, or the seven
// passes of an interlaced (Adam7) picture, each of the pixels of every
// eighth, fourth or second row and column. A pass of no columns or no rows
// holds no rows and is left out.

#include "editor/images/decoding/PngChunks.h"

#include <cstdint>
#include <vector>

namespace kqv {

// The rows of one pass: how many, and the bytes of each, its filter byte
// included.
struct PngPassRows {
    uint64_t rows;
    uint64_t rowBytes;
};

// The passes that hold rows; none for a bit depth and colour type that do
// not go together.
std::vector<PngPassRows> pngPassRows(const PngHeader& header);

} // namespace kqv
