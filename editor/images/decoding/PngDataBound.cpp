#include "editor/images/decoding/PngDataBound.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kqv {
namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Samples per pixel, or 0 when the colour type does not take the depth.
int samplesPerPixel(int colourType, int bitDepth)
{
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

uint64_t filteredRowBytes(uint64_t width, uint64_t bitsPerPixel)
{
    return 1 + (width * bitsPerPixel + 7) / 8;
}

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

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kScratchBytes = 64 * 1024;

} // namespace

uint64_t pngRowBytesInAll(uint32_t width, uint32_t height, int bitDepth, int colourType, bool interlaced)
{
    const int samples = samplesPerPixel(colourType, bitDepth);
    if (samples == 0)
        return 0;
    const uint64_t bits = uint64_t(samples) * uint64_t(bitDepth);
    if (!interlaced)
        return uint64_t(height) * filteredRowBytes(width, bits);
    // The seven passes of Adam7: first column, first row, column step, row step.
    static const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : passes) {
        const uint64_t columns = width > p[0] ? (uint64_t(width) - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t rows = height > p[1] ? (uint64_t(height) - p[1] + p[3] - 1) / p[3] : 0;
        if (columns > 0 && rows > 0)
            total += rows * filteredRowBytes(columns, bits);
    }
    return total;
}

PngDataCheck checkPngData(const uint8_t* data, size_t size)
{
    // The signature, then IHDR (13 bytes and its CRC) as the first chunk.
    constexpr size_t kHeaderEnd = 8 + 8 + 13 + 4;
    if (data == nullptr || size < kHeaderEnd || std::memcmp(data, kSignature, 8) != 0
        || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return PngDataCheck::damaged;
    const uint8_t* header = data + 16;
    const uint32_t width = bigEndian32(header);
    const uint32_t height = bigEndian32(header + 4);
    const uint64_t needed = pngRowBytesInAll(width, height, header[8], header[9], header[12] == 1);
    if (width == 0 || height == 0 || needed == 0)
        return PngDataCheck::damaged;

    Inflater inflater;
    if (!inflater.ready)
        return PngDataCheck::damaged;
    z_stream& z = inflater.stream;
    const std::unique_ptr<uint8_t[]> scratch(new uint8_t[kScratchBytes]);
    uint64_t produced = 0;
    bool inData = false, dataDone = false, ended = false;
    for (size_t at = kHeaderEnd; at < size;) {
        // A chunk cut off ends the check: its data is not unpacked here,
        // and the decoder refuses what it lacks.
        if (size - at < 12)
            break;
        const uint32_t length = bigEndian32(data + at);
        if (length > 0x7FFFFFFFu || length > size - at - 12)
            break;
        const uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // Picture data after the stream's end, or after other chunks
            // ended its run, is not part of the picture.
            if (dataDone || (ended && length > 0))
                return PngDataCheck::surplus;
            // libpng refuses a damaged chunk only once it has read all of it.
            if (crc32(crc32(0, type, 4), data + at + 8, uInt(length)) != bigEndian32(data + at + 8 + length))
                return PngDataCheck::damaged;
            inData = true;
            z.next_in = const_cast<Bytef*>(data + at + 8);
            z.avail_in = uInt(length);
            // Until the chunk is used up and no output is pending.
            while (!ended && (z.avail_in > 0 || z.avail_out == 0)) {
                // Room for one byte more than the rows need shows a surplus.
                const uInt room = uInt(std::min<uint64_t>(kScratchBytes, needed - produced + 1));
                z.next_out = scratch.get();
                z.avail_out = room;
                const int result = inflate(&z, Z_NO_FLUSH);
                produced += room - z.avail_out;
                if (produced > needed)
                    return PngDataCheck::surplus;
                if (result == Z_STREAM_END)
                    ended = true;
                else if (result == Z_BUF_ERROR && z.avail_in == 0)
                    break; // wants the next chunk
                else if (result != Z_OK)
                    return PngDataCheck::damaged;
            }
            if (z.avail_in > 0)
                return PngDataCheck::surplus;
        } else {
            dataDone = inData;
            if (std::memcmp(type, "IEND", 4) == 0)
                break;
        }
        at += 12 + size_t(length);
    }
    return produced == needed ? PngDataCheck::fits : PngDataCheck::damaged;
}

} // namespace kqv
