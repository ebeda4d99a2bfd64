#pragma once
// What the checked picture decoders share: the limits a picture must keep,
// where its pixels go, and how a decode ended.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kqv {

// A picture is decoded only when each side is 1..maxSide pixels and it has
// at most maxPixels pixels in all.
struct ImageLimits {
    int maxSide = 0;
    long long maxPixels = 0;

    bool allow(long long width, long long height) const
    {
        return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
    }
};

// Rows of width x 4 bytes, R, G, B, A (straight alpha), rowBytes apart.
struct PixelTarget {
    uint8_t* pixels = nullptr;
    size_t rowBytes = 0;

    // Whether it takes rows of `width` pixels.
    bool holds(long long width) const { return pixels != nullptr && rowBytes >= size_t(width) * 4; }
};

// The work of decoding a picture, told before any pixel is decoded so that
// a caller may refuse work as well as memory: what each decoder path does,
// weighed by its measured time, in units of what a pixel of an 8-bit RGBA
// PNG takes (some 50 ns on the machine it was measured on; the benchmark
// kqv_decode_work_bench shows the time per unit of every path):
//   PNG:  per pixel, by the bytes of its row data (unpacked twice and
//         unfiltered), more for 16-bit samples and for the seven passes of
//         an interlaced picture (PngDecoder.cpp);
//   JPEG: per 8 x 8 block of each scan, whatever its bytes or spectral band
//         (a progressive or arithmetic-coded scan of a few bytes still
//         visits every block of its components), per byte of its scans, per
//         block of a picture kept whole (progressive), and per pixel for
//         colour conversion and upsampling (JpegDecodeWork.h).
using DecodeWork = uint64_t;

// The pixels of a picture are memory fresh from the system, whose pages
// (4 KiB) the decoder touches first as it writes its rows: the system then
// clears each page and maps it, which takes as long as a decoder's work on
// those pixels (some 11 us a page on the machines measured).
constexpr DecodeWork kPerTargetPage = 128;
inline DecodeWork targetPagesWork(uint64_t width, uint64_t height)
{
    return (width * height * 4 + 4095) / 4096 * kPerTargetPage;
}

// Asked once the picture's size is known and within the limits, before any
// pixel is decoded; a target without pixels refuses the picture.
using PixelTargetFor = std::function<PixelTarget(int width, int height, DecodeWork work)>;

enum class ImageDecodeResult {
    decoded,
    overTime,     // stopped at its deadline (DecodeDeadline.h), or started after it
    notPngOrJpeg, // any other format, or no picture at all
    tooLarge,     // beyond the limits
    refused,      // the pixel target refused it
    damaged,      // a decoder error or warning: nothing is kept
    surplusData,  // PNG: more picture data than its rows need
    tooManyScans, // JPEG: more than kMaxJpegScans scans
};

} // namespace kqv
