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
// PNG takes on a skin's path (decoded into an image fresh from the system,
// then turned into its premultiplied pixels: some 70 ns on the machines
// measured; the benchmark kqv_decode_work_bench shows the time per unit of
// every path):
//   PNG:  per pixel, by the bits of its row data (unpacked twice and
//         unfiltered), more for 16-bit samples and for the seven passes of
//         an interlaced picture; per row of each pass, and per call libpng
//         makes for each row of each pass (seven a row when interlaced,
//         whatever the row holds); per chunk, walked over before libpng
//         reads it, and per chunk of picture data, checked and unpacked in
//         calls of its own twice (PngDecoder.cpp);
//   JPEG: per 8 x 8 block of each scan, whatever its bytes or spectral band
//         (a progressive or arithmetic-coded scan of a few bytes still
//         visits every block of its components), per byte of its scans as
//         the decoder reads them (fill bytes too), per block of a picture
//         kept whole (progressive), per pixel for colour conversion and
//         upsampling, and per row read (JpegDecodeWork.h);
//   both: per 4 KiB page of the pixels, which the decoder touches first
//         (targetPagesWork).
// The work is an estimate from the file's own words; a decode under a
// deadline (DecodeDeadline.h) is stopped by what it really takes.
using DecodeWork = uint64_t;

// The pixels of a picture are memory fresh from the system, whose pages
// (4 KiB) the decoder touches first as it writes its rows: the system then
// clears each page and maps it, some 11 to 15 us a page on the machines
// measured (an eighth of a unit a pixel; a flat JPEG's decode is mostly
// that).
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
