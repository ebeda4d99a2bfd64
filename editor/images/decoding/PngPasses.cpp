/*
 * Computes, from the header alone, how many rows each pass holds and how many bytes each row
 * takes, for a plain picture or for the seven Adam7 passes.
 */
#include "editor/images/decoding/PngPasses.h"

namespace kqv {

std::vector<PngPassRows> pngPassRows(const PngHeader& header)
{
    std::vector<PngPassRows> passes;
    const uint32_t width = header.width, height = header.height;
    const int samples = pngSamplesPerPixel(header.colourType, header.bitDepth);
    if (samples == 0 || width == 0 || height == 0)
        return passes;
    const uint64_t bits = uint64_t(samples) * uint64_t(header.bitDepth);
    // A row's bytes are its bits rounded up to whole bytes, plus the filter byte. For example, 3
    // columns of 2-bit grey make 6 bits, so 1 + 1 = 2.
    const auto rowBytes = [bits](uint64_t columns) { return 1 + (columns * bits + 7) / 8; };
    if (!header.interlaced) {
        passes.push_back({height, rowBytes(width)});
        return passes;
    }
    // The seven passes of Adam7: first column, first row, column step, row step.
    static const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : adam7) {
        // Ceiling division over the columns from the pass's first one. For width 10, first column
        // 4 and step 8: (10 - 4 + 7) / 8 = 1, only column 4.
        const uint64_t columns = width > p[0] ? (uint64_t(width) - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t rows = height > p[1] ? (uint64_t(height) - p[1] + p[3] - 1) / p[3] : 0;
        if (columns > 0 && rows > 0)
            passes.push_back({rows, rowBytes(columns)});
    }
    return passes;
}

} // namespace kqv
