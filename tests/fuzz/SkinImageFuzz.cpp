// Fuzz target of the checked picture reader of skins and panel pictures:
// whatever the bytes, a decode either gives a picture of a size within the
// limits whose every row it wrote, or stops at the first error; it never
// writes outside the target the reader asked for, and it asks for one only
// within the limits, telling the work of the decode.

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/images/decoding/JpegDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Smaller than a skin's limits, so that each run stays quick.
    const kqv::ImageLimits limits{2048, 1024LL * 1024};
    std::vector<uint8_t> pixels;
    int asked = 0;
    int width = 0, height = 0;
    const auto targetFor = [&](int w, int h, kqv::DecodeWork work) -> kqv::PixelTarget {
        ++asked;
        check(w >= 1 && h >= 1 && w <= limits.maxSide && h <= limits.maxSide
              && (long long)w * h <= limits.maxPixels);
        // At least a 64th of a unit a pixel; at most two a pixel, the
        // most a block of a scan and a kept block cost for every block the
        // most scans could cover (units of 32 x 32 pixels of at most 48
        // blocks, padded at the edges), and four a byte of the input.
        const kqv::DecodeWork pixelCount = kqv::DecodeWork(w) * kqv::DecodeWork(h);
        const kqv::DecodeWork blocks = 48 * (kqv::DecodeWork(w) / 32 + 2) * (kqv::DecodeWork(h) / 32 + 2);
        check(work >= pixelCount / 64
              && work <= pixelCount * 2 + blocks * (25 + 6 * (kqv::kMaxJpegScans + 1)) + kqv::DecodeWork(size) * 4);
        width = w;
        height = h;
        // Rows padded as the framework's images may be; the padding must
        // stay as it was.
        const size_t rowBytes = size_t(w) * 4 + 8;
        pixels.assign(rowBytes * size_t(h), 0xA5);
        return {pixels.data(), rowBytes};
    };
    const kqv::ImageDecodeResult result = kqv::decodeCheckedImage(data, size, limits, targetFor);
    check(asked <= 1);
    if (result == kqv::ImageDecodeResult::decoded) {
        check(asked == 1);
        const size_t rowBytes = size_t(width) * 4 + 8;
        for (int y = 0; y < height; ++y)
            for (size_t i = size_t(width) * 4; i < rowBytes; ++i)
                check(pixels[size_t(y) * rowBytes + i] == 0xA5);
    }
    return 0;
}
