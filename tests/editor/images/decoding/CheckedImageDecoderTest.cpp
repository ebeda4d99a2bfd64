// The one checked reader of data-folder pictures: good PNG and JPEG files
// decode to their pixels; hostile and damaged files, other formats and
// pictures beyond the limits give no picture and write nothing past the
// target (the sanitizer build runs these too); the target is asked for
// before any pixel is decoded and may refuse.

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "tests/editor/images/support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using kqv::ImageDecodeResult;
using testpictures::Bytes;

const kqv::ImageLimits kLimits{4096, 4096LL * 4096};

struct Decoded {
    ImageDecodeResult result;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // RGBA rows, no padding
    int targetsAsked = 0;
};

Decoded decode(const Bytes& bytes, const kqv::ImageLimits& limits = kLimits, bool refuse = false)
{
    Decoded d{};
    const auto targetFor = [&](int w, int h) -> kqv::PixelTarget {
        ++d.targetsAsked;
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

// Largest difference of a decoded colour channel from the picture's own.
int largestError(const Decoded& d, bool grey)
{
    int worst = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const auto want = testpictures::pixelColour(x, y);
            const uint8_t* p = d.pixels.data() + (size_t(y) * size_t(d.width) + size_t(x)) * 4;
            const int expected[4] = {grey ? want.g : want.r, want.g, grey ? want.g : want.b, want.a};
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
    };
    const Case cases[] = {
        {"PNG", testpictures::png(13, 7), false, 0},
        // Written as linear light, which the reader turns into sRGB: only
        // the size is compared.
        {"16-bit grey PNG", testpictures::png(13, 7, testpictures::PngKind::grey16), true, 255},
        {"baseline JPEG", testpictures::jpeg(13, 7), false, 40},
        {"progressive JPEG", testpictures::jpeg(13, 7, testpictures::JpegKind::progressive), false, 40},
        {"grey JPEG", testpictures::jpeg(13, 7, testpictures::JpegKind::grey), true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.bytes);
        ASSERT_EQ(d.result, ImageDecodeResult::decoded);
        EXPECT_EQ(d.width, 13);
        EXPECT_EQ(d.height, 7);
        EXPECT_LE(largestError(d, c.grey), c.tolerance);
    }
}

TEST(CheckedImageDecoder, HostileFilesGiveNoPicture)
{
    Bytes pngCut = testpictures::png(64, 64);
    pngCut.resize(pngCut.size() / 2);
    struct Case {
        const char* what;
        Bytes bytes;
        ImageDecodeResult result;
    };
    const Case cases[] = {
        {"a scan header claiming 200 components", testpictures::jpegScanOf200Components(), ImageDecodeResult::damaged},
        {"a cut-off JPEG", testpictures::jpegCutOff(), ImageDecodeResult::damaged},
        {"a progressive JPEG cut in its second scan", testpictures::progressiveJpegCutInSecondScan(),
         ImageDecodeResult::damaged},
        {"a JPEG claiming 65535 x 65535", testpictures::jpegClaiming(65535, 65535), ImageDecodeResult::damaged},
        {"a JPEG claiming 4097 x 8", testpictures::jpegClaiming(4097, 8), ImageDecodeResult::tooLarge},
        {"a JPEG claiming more pixels than allowed", testpictures::jpegClaiming(4096, 4096), ImageDecodeResult::tooLarge},
        {"a JPEG claiming 0 x 8", testpictures::jpegClaiming(0, 8), ImageDecodeResult::damaged},
        {"a CMYK JPEG", testpictures::jpeg(8, 8, testpictures::JpegKind::cmyk), ImageDecodeResult::damaged},
        {"a JPEG of its start marker only", Bytes{0xFF, 0xD8, 0xFF}, ImageDecodeResult::damaged},
        {"a GIF", testpictures::gif(), ImageDecodeResult::notPngOrJpeg},
        {"a PNG cut in half", pngCut, ImageDecodeResult::damaged},
        {"a PNG of its signature only", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageDecodeResult::damaged},
        {"text", Bytes{'n', 'o', ' ', 'p', 'i', 'c'}, ImageDecodeResult::notPngOrJpeg},
        {"nothing", Bytes{}, ImageDecodeResult::notPngOrJpeg},
    };
    const kqv::ImageLimits limits{4096, 4096LL * 2048};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.bytes, limits);
        EXPECT_EQ(d.result, c.result);
        if (c.result == ImageDecodeResult::tooLarge || c.result == ImageDecodeResult::notPngOrJpeg) {
            EXPECT_EQ(d.targetsAsked, 0) << "refused before any pixel memory";
        }
    }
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

// The fuzz target's seeds stay pictures that decode, of both formats.
TEST(CheckedImageDecoder, FuzzSeedsDecode)
{
    int png = 0, jpeg = 0;
    for (const char* name : {"small.png", "grey16.png", "baseline.jpg", "progressive.jpg", "grey.jpg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(KQV_IMAGE_SEEDS_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in.good());
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Decoded d = decode(bytes);
        EXPECT_EQ(d.result, ImageDecodeResult::decoded);
        (bytes[0] == 0x89 ? png : jpeg) += d.result == ImageDecodeResult::decoded;
    }
    EXPECT_EQ(png, 2);
    EXPECT_EQ(jpeg, 3);
}

} // namespace
