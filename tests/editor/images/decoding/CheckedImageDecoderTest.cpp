// The one checked reader of data-folder pictures: good PNG and JPEG files
// decode to their pixels; hostile and damaged files, other formats and
// pictures beyond the limits give no picture and write nothing past the
// target (the sanitizer build runs these too); the target is asked for
// before any pixel is decoded and may refuse. A decode's work is bounded:
// surplus PNG data and endless JPEG scans are refused before they are
// decoded.

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/images/decoding/JpegDecoder.h"
#include "tests/editor/images/support/TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

using kqv::ImageDecodeResult;
using testpictures::Bytes;

const kqv::ImageLimits kLimits{4096, 4096LL * 4096};

struct Decoded {
    ImageDecodeResult result;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // RGBA rows, no padding
    int targetsAsked = 0;
    kqv::DecodeWork work = 0;
};

Decoded decode(const Bytes& bytes, const kqv::ImageLimits& limits = kLimits, bool refuse = false)
{
    Decoded d{};
    const auto targetFor = [&](int w, int h, kqv::DecodeWork work) -> kqv::PixelTarget {
        ++d.targetsAsked;
        d.work = work;
        if (refuse)
            return {};
        d.width = w;
        d.height = h;
        d.pixels.assign(size_t(w) * size_t(h) * 4, 0);
        return {d.pixels.data(), size_t(w) * 4};
    };
    d.result = kqv::decodeCheckedImage(bytes.data(), bytes.size(), limits, targetFor);
    return d;
}

// Largest difference of a decoded colour channel from the picture's own;
// of linear light, from the picture's colours brought to sRGB's gamma (2.2).
int largestError(const Decoded& d, bool grey, bool linear = false)
{
    const auto encoded = [linear](int value) {
        return linear ? int(std::lround(255.0 * std::pow(value / 255.0, 1 / 2.2))) : value;
    };
    int worst = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const auto want = testpictures::pixelColour(x, y);
            const uint8_t* p = d.pixels.data() + (size_t(y) * size_t(d.width) + size_t(x)) * 4;
            const int expected[4] = {encoded(grey ? want.g : want.r), encoded(want.g), encoded(grey ? want.g : want.b),
                                     want.a};
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(p[c]) - expected[c]));
        }
    return worst;
}

TEST(CheckedImageDecoder, GoodPicturesDecodeToTheirPixels)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool grey;
        int tolerance;
        bool linear = false; // of linear light, brought to sRGB
    };
    // Of no gamma: taken as sRGB's.
    const Bytes png = testpictures::pngOf(13, 7, 8, 6, false);
    const Case cases[] = {
        {"PNG of sRGB colours", testpictures::png(13, 7), false, 0},
        {"PNG of no gamma", png, false, 0},
        {"PNG of gamma 1 / 2.2", testpictures::withChunkAfterHeader(png, "gAMA", {0, 0, 0xB1, 0x8F}), false, 0},
        {"PNG of gamma 1", testpictures::withChunkAfterHeader(png, "gAMA", {0, 1, 0x86, 0xA0}), false, 1, true},
        // Of gamma 1 (linear light).
        {"16-bit grey PNG", testpictures::png(13, 7, testpictures::PngKind::grey16), true, 1, true},
        // A 16-bit picture of no gamma is taken as linear light.
        {"16-bit grey PNG of no gamma", testpictures::pngOf(13, 7, 16, 0, false), true, 1, true},
        {"baseline JPEG", testpictures::jpeg(13, 7), false, 40},
        {"progressive JPEG", testpictures::jpeg(13, 7, testpictures::JpegKind::progressive), false, 40},
        {"JPEG of the most scans taken", testpictures::jpeg(13, 7, testpictures::JpegKind::manyScans), false, 40},
        {"grey JPEG", testpictures::jpeg(13, 7, testpictures::JpegKind::grey), true, 12},
        {"arithmetic-coded JPEG", testpictures::jpeg(13, 7, testpictures::JpegKind::arithmetic), false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.bytes);
        ASSERT_EQ(d.result, ImageDecodeResult::decoded);
        EXPECT_EQ(d.width, 13);
        EXPECT_EQ(d.height, 7);
        EXPECT_LE(largestError(d, c.grey, c.linear), c.tolerance);
    }
}

// The pixels of two decodes of one size that differ.
int differingPixels(const Decoded& a, const Decoded& b)
{
    int differing = 0;
    for (size_t i = 0; i + 4 <= a.pixels.size() && i + 4 <= b.pixels.size(); i += 4)
        differing += std::memcmp(&a.pixels[i], &b.pixels[i], 4) != 0;
    return differing;
}

// Every bit depth and colour type, interlaced or not: the measure of a
// PNG's picture data agrees with libpng's rows, and an interlaced picture
// decodes to the pixels of the same picture stored row by row (its passes
// put together, none over another's pixels).
TEST(CheckedImageDecoder, PngsOfEveryLayoutDecode)
{
    struct Layout {
        int bitDepth, colourType;
    };
    const Layout layouts[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {8, 2}, {16, 2}, {1, 3}, {2, 3},
                              {4, 3}, {8, 3}, {8, 4}, {16, 4}, {8, 6}, {16, 6}};
    for (const Layout& l : layouts)
        for (const auto& [w, h] : {std::pair<int, int>{13, 7}, {1, 1}, {3, 9}}) {
            SCOPED_TRACE(testing::Message() << l.bitDepth << "-bit type " << l.colourType << ", " << w << " x " << h);
            const Decoded plain = decode(testpictures::pngOf(w, h, l.bitDepth, l.colourType, false));
            const Decoded interlaced = decode(testpictures::pngOf(w, h, l.bitDepth, l.colourType, true));
            for (const Decoded* d : {&plain, &interlaced}) {
                EXPECT_EQ(d->result, ImageDecodeResult::decoded);
                EXPECT_EQ(d->width, w);
            }
            EXPECT_EQ(differingPixels(interlaced, plain), 0);
        }
}

TEST(CheckedImageDecoder, HostileFilesGiveNoPicture)
{
    Bytes pngCut = testpictures::png(64, 64);
    pngCut.resize(pngCut.size() / 2);
    Bytes pngBadCrc = testpictures::png(64, 64);
    pngBadCrc[pngBadCrc.size() - 13] ^= 1; // the last byte of the data chunk's CRC
    Bytes rows(3 * (1 + 3 * 4), 0);
    rows[2 * (1 + 3 * 4)] = 5;
    const Bytes pngLastRowFilter5 = testpictures::pngOfFilteredRows(3, 3, rows);
    Bytes pngWithoutEnd = testpictures::png(8, 8);
    pngWithoutEnd.resize(pngWithoutEnd.size() - 12);
    // The last byte of the CRC of the chunk right after the header.
    const auto withBadCrc = [](Bytes bytes) {
        const size_t length = size_t(bytes[33]) << 24 | size_t(bytes[34]) << 16 | size_t(bytes[35]) << 8 | bytes[36];
        bytes[33 + 8 + length + 3] ^= 1;
        return bytes;
    };
    const Bytes rgb = testpictures::pngOf(4, 4, 8, 2, false);
    const Bytes tRnsBadCrc = withBadCrc(testpictures::withChunkAfterHeader(rgb, "tRNS", {0, 0, 0, 0, 0, 128}));
    const Bytes gAmaBadCrc = withBadCrc(testpictures::withChunkAfterHeader(rgb, "gAMA", {0, 0, 0xB1, 0x8F}));
    const Bytes gAmaTwice = testpictures::withChunkAfterHeader(rgb, "gAMA", {0, 0, 0xB1, 0x8F}, 2);
    const Bytes sRgbTooLong = testpictures::withChunkAfterHeader(rgb, "sRGB", {0, 0});
    Bytes jpegWithoutEnd = testpictures::jpeg(16, 16);
    jpegWithoutEnd.resize(jpegWithoutEnd.size() - 2);
    struct Case {
        const char* what;
        Bytes bytes;
        ImageDecodeResult result;
        bool beforeTarget; // refused before its size is taken, let alone a row decoded
    };
    const Case cases[] = {
        {"a scan header claiming 200 components", testpictures::jpegScanOf200Components(), ImageDecodeResult::damaged,
         true},
        {"a cut-off JPEG", testpictures::jpegCutOff(), ImageDecodeResult::damaged, true},
        {"a progressive JPEG cut in its second scan", testpictures::progressiveJpegCutInSecondScan(),
         ImageDecodeResult::damaged, true},
        {"a JPEG without its end marker", jpegWithoutEnd, ImageDecodeResult::damaged, true},
        {"a JPEG of a scan too many", testpictures::jpegOfScans(kqv::kMaxJpegScans + 1),
         ImageDecodeResult::tooManyScans, true},
        {"a JPEG claiming 65535 x 65535", testpictures::jpegClaiming(65535, 65535), ImageDecodeResult::damaged, true},
        {"a JPEG claiming 4097 x 8", testpictures::jpegClaiming(4097, 8), ImageDecodeResult::tooLarge, true},
        {"a JPEG claiming more pixels than allowed", testpictures::jpegClaiming(4096, 4096),
         ImageDecodeResult::tooLarge, true},
        {"a JPEG claiming 0 x 8", testpictures::jpegClaiming(0, 8), ImageDecodeResult::damaged, true},
        {"a CMYK JPEG", testpictures::jpeg(8, 8, testpictures::JpegKind::cmyk), ImageDecodeResult::damaged, true},
        {"a JPEG of its start marker only", Bytes{0xFF, 0xD8, 0xFF}, ImageDecodeResult::damaged, true},
        {"a GIF", testpictures::gif(), ImageDecodeResult::notPngOrJpeg, true},
        {"a PNG cut in half", pngCut, ImageDecodeResult::damaged, true},
        {"a PNG whose data chunk's CRC is wrong", pngBadCrc, ImageDecodeResult::damaged, false},
        // libpng would draw it without its transparency, after a warning.
        {"a PNG whose transparency chunk's CRC is wrong", tRnsBadCrc, ImageDecodeResult::damaged, true},
        {"a PNG whose gamma chunk's CRC is wrong", gAmaBadCrc, ImageDecodeResult::damaged, true},
        // libpng warns and goes on with the first.
        {"a PNG of two gamma chunks", gAmaTwice, ImageDecodeResult::damaged, true},
        // libpng warns and goes on without it.
        {"a PNG whose sRGB chunk is too long", sRgbTooLong, ImageDecodeResult::damaged, true},
        {"a PNG whose last row has filter type 5", pngLastRowFilter5, ImageDecodeResult::damaged, false},
        {"a PNG of a critical chunk after its data", testpictures::pngWithChunkBeforeItsEnd("ABCD", {1, 2}),
         ImageDecodeResult::damaged, false},
        {"a PNG without its end chunk", pngWithoutEnd, ImageDecodeResult::damaged, true},
        {"a PNG of its signature only", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageDecodeResult::damaged,
         true},
        // Refused at once, not after libpng unpacked all of it.
        {"a 1 x 1 PNG whose data unpacks to 1 GiB", testpictures::pngUnpackingTo(uint64_t(1) << 30),
         ImageDecodeResult::surplusData, false},
        {"a 1 x 1 PNG of one byte of data too many", testpictures::pngUnpackingTo(6), ImageDecodeResult::surplusData,
         false},
        {"a 1 x 1 PNG of one byte of data too few", testpictures::pngUnpackingTo(4), ImageDecodeResult::damaged, false},
        {"text", Bytes{'n', 'o', ' ', 'p', 'i', 'c'}, ImageDecodeResult::notPngOrJpeg, true},
        {"nothing", Bytes{}, ImageDecodeResult::notPngOrJpeg, true},
    };
    const kqv::ImageLimits limits{4096, 4096LL * 2048};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.bytes, limits);
        EXPECT_EQ(d.result, c.result);
        if (c.beforeTarget) {
            EXPECT_EQ(d.targetsAsked, 0) << "refused before any pixel memory";
        }
    }
}

// The surplus check agrees with libpng on the pictures it makes: exactly
// the rows' data decodes.
TEST(CheckedImageDecoder, APngOfExactlyItsRowsDecodes)
{
    const Decoded d = decode(testpictures::pngUnpackingTo(5));
    ASSERT_EQ(d.result, ImageDecodeResult::decoded);
    EXPECT_EQ(d.pixels, std::vector<uint8_t>(4, 0));
    Bytes rows(3 * (1 + 3 * 4), 0);
    rows[2 * (1 + 3 * 4)] = 4; // the last filter type there is
    EXPECT_EQ(decode(testpictures::pngOfFilteredRows(3, 3, rows)).result, ImageDecodeResult::decoded);
    EXPECT_EQ(decode(testpictures::pngWithChunkBeforeItsEnd("teXt", {'a', 0, 'b'})).result,
              ImageDecodeResult::decoded)
        << "an ancillary chunk after the data";
}

TEST(CheckedImageDecoder, TheTargetIsAskedOnceAndMayRefuse)
{
    for (const Bytes& bytes : {testpictures::png(5, 3), testpictures::jpeg(5, 3)}) {
        const Decoded refused = decode(bytes, kLimits, true);
        EXPECT_EQ(refused.result, ImageDecodeResult::refused);
        EXPECT_EQ(refused.targetsAsked, 1);
        const Decoded taken = decode(bytes);
        EXPECT_EQ(taken.result, ImageDecodeResult::decoded);
        EXPECT_EQ(taken.targetsAsked, 1);
    }
}

// The work of a decode is told with the picture's size, before any pixel
// is decoded (DecodeWorkTest holds what each path is charged).
TEST(CheckedImageDecoder, TheWorkOfADecodeIsToldBeforeIt)
{
    for (const Bytes& bytes : {testpictures::pngOf(13, 7, 8, 6, false), testpictures::jpeg(13, 7)}) {
        EXPECT_EQ(decode(bytes, kLimits, true).work, decode(bytes).work);
        EXPECT_GT(decode(bytes, kLimits, true).work, 13u * 7);
    }
}

// Peak resident memory of this process since the last reset, in KiB; -1
// where the system does not tell.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// A file of a few bytes that states a chunk of a gigabyte is refused from
// its layout: the reader never sets aside (and clears) what the chunk states.
TEST(CheckedImageDecoder, AChunkLargerThanItsFileCostsNoMemory)
{
    Bytes bytes = testpictures::png(1, 1);
    const Bytes huge{0x49, 0x48, 0x44, 0x52, 'z', 'T', 'X', 't', 0x18, 0x95, 0x63, 0x64};
    bytes.insert(bytes.begin() + 33, huge.begin(), huge.end()); // right after the header chunk
    if (!resetPeak() || peakKiB() < 0)
        GTEST_SKIP() << "no peak memory figures here";
    const long before = peakKiB();
    const Decoded d = decode(bytes);
    EXPECT_EQ(d.result, ImageDecodeResult::damaged);
    EXPECT_EQ(d.targetsAsked, 0);
    EXPECT_LT(peakKiB() - before, 64 * 1024) << "KiB more at the peak";
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Text, profiles and every other chunk that drawing does not need are never
// unpacked or kept, and comment and application segments of a JPEG are
// stepped over: files of many of them, each unpacking to megabytes, decode
// as quickly and in as little memory as their pictures alone.
TEST(CheckedImageDecoder, WhatDrawsNothingCostsNothing)
{
    using testpictures::pngWithCompressedChunks;
    struct Case {
        const char* what;
        Bytes bytes;
        bool png;
    };
    const Case cases[] = {
        {"1000 zTXt chunks of 20 MB of zeros", pngWithCompressedChunks(13, 7, "zTXt", 1000, 20000000, 0), true},
        {"1000 iTXt chunks of 20 MB of zeros", pngWithCompressedChunks(13, 7, "iTXt", 1000, 20000000, 0), true},
        {"250 zTXt chunks of 7.9 MB of text", pngWithCompressedChunks(13, 7, "zTXt", 250, 7900000, 'a'), true},
        {"250 iTXt chunks of 7.9 MB of text after the picture data",
         pngWithCompressedChunks(13, 7, "iTXt", 250, 7900000, 'a', true), true},
        {"a 100 MB colour profile", pngWithCompressedChunks(13, 7, "iCCP", 1, 100000000, 0), true},
        {"100 comment and 100 application segments of 64 KiB",
         testpictures::jpegWithMarkers(13, 7, {0xFE, 0xE0, 0xE1, 0xE2, 0xEE}, 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool peakKnown = resetPeak() && peakKiB() >= 0;
        const long before = peakKiB();
        Decoded d;
        const double seconds = secondsOf([&] { d = decode(c.bytes); });
        ASSERT_EQ(d.result, ImageDecodeResult::decoded);
        EXPECT_LE(largestError(d, false), c.png ? 0 : 40);
        EXPECT_LT(d.work, kqv::DecodeWork(13 * 7) * 16) << "the work of the picture alone";
        EXPECT_LT(seconds, 1.0);
        if (peakKnown) {
            EXPECT_LT(peakKiB() - before, 64 * 1024) << "KiB more at the peak";
        }
    }
}

// What the reader keeps of a PNG's chunks: transparency and the colours'
// gamma draw the picture; text, times and profiles do not.
TEST(CheckedImageDecoder, TransparencyIsKeptWithoutTheChunksThatDrawNothing)
{
    const Bytes rgb = testpictures::pngOf(4, 4, 8, 2, false); // 8-bit RGB
    // Pixel (0, 0) is 0, 0, 128: that colour becomes transparent.
    Bytes bytes = testpictures::withChunkAfterHeader(rgb, "tRNS", {0, 0, 0, 0, 0, 128});
    for (const char* type : {"tEXt", "tIME", "zTXt", "iCCP"})
        bytes = testpictures::withChunkAfterHeader(bytes, type, {'k', 0, 0, 0x78, 0x9C});
    const Decoded d = decode(bytes);
    ASSERT_EQ(d.result, ImageDecodeResult::decoded);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(d.pixels[size_t(i) * 4 + 3], i == 0 ? 0 : 255) << "pixel " << i;
}

// The fuzz target's seeds stay pictures that decode, of both formats.
TEST(CheckedImageDecoder, FuzzSeedsDecode)
{
    int png = 0, jpeg = 0;
    for (const char* name :
         {"small.png", "grey16.png", "text-chunks.png", "data-chunks.png", "baseline.jpg", "progressive.jpg", "grey.jpg",
          "fill-bytes.jpg", "restarts.jpg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(KQV_IMAGE_SEEDS_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in.good());
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Decoded d = decode(bytes);
        EXPECT_EQ(d.result, ImageDecodeResult::decoded);
        (bytes[0] == 0x89 ? png : jpeg) += d.result == ImageDecodeResult::decoded;
    }
    EXPECT_EQ(png, 4);
    EXPECT_EQ(jpeg, 5);
}

} // namespace
