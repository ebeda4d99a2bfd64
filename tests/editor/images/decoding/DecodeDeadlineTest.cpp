// A decode under a deadline stops soon after it passes, whatever the file:
// every loop of the decoders (the walks over chunks and markers, the data
// bound's unpacking, libpng's reads and rows, libjpeg's reading, its rows of
// blocks and of pixels) tells the deadline its work as it goes, about what
// the picture was charged; a picture stopped is refused, and nothing
// starts once the deadline has passed. The deadlines here pass after an
// amount of told work, not of time, so that no test depends on the
// machine's speed.

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "tests/editor/images/support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using kqv::DecodeDeadline;
using kqv::ImageDecodeResult;
using testpictures::Bytes;
using testpictures::JpegContent;
using testpictures::JpegLayout;

const kqv::ImageLimits kLimits{32768, 4096LL * 4096};

struct Decoded {
    ImageDecodeResult result;
    kqv::DecodeWork charged = 0;
    bool lastRowWritten = false;
};

// Decodes into pixels of 0xA5 and tells whether the last row was written.
Decoded decode(const Bytes& bytes, DecodeDeadline& deadline)
{
    Decoded d{};
    std::vector<uint8_t> pixels;
    size_t rowBytes = 0;
    const auto targetFor = [&](int w, int h, kqv::DecodeWork work) -> kqv::PixelTarget {
        d.charged = work;
        rowBytes = size_t(w) * 4;
        pixels.assign(rowBytes * size_t(h), 0xA5);
        return {pixels.data(), rowBytes};
    };
    d.result = kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, targetFor, &deadline);
    for (size_t i = pixels.size() - rowBytes; i < pixels.size() && !d.lastRowWritten; ++i)
        d.lastRowWritten = pixels[i] != 0xA5;
    return d;
}

JpegLayout layout(int width, int height, JpegContent content)
{
    JpegLayout l;
    l.width = width;
    l.height = height;
    l.content = content;
    return l;
}

struct Picture {
    const char* what;
    Bytes bytes;
};

// The hostile pictures that cost more than their pixels say, and one of
// each decoder path.
std::vector<Picture> pictures()
{
    JpegLayout progressive = layout(512, 512, JpegContent::noise);
    progressive.scans = testpictures::deepProgression(3);
    JpegLayout arithmetic = layout(256, 256, JpegContent::noise);
    arithmetic.arithmetic = true;
    return {
        // 200,000 chunks of one byte: empty blocks of the stream, then the
        // rows.
        {"PNG of 1-byte data chunks", testpictures::pngOfDataChunks(64, 64, 40000, 1)},
        {"tall interlaced 1-bit PNG", testpictures::pngOf(1, 32768, 1, 0, true, true)},
        {"8-bit RGBA PNG", testpictures::pngOf(512, 512, 8, 6, false, true)},
        {"flat baseline JPEG", testpictures::jpegOf(layout(1024, 1024, JpegContent::flat))},
        {"progressive JPEG of 44 scans", testpictures::jpegOf(progressive)},
        {"arithmetic JPEG with fill bytes", testpictures::withFillBytes(testpictures::jpegOf(arithmetic), 200)},
        {"JPEG of 400 application segments", testpictures::jpegWithMarkers(256, 256, {0xE1, 0xFE}, 200)},
    };
}

// Each picture decoded whole tells about what it was charged; stopped at
// any point of its decode, it stops within a small part of its work after
// it, and is refused.
TEST(DecodeDeadline, EveryDecoderLoopStopsSoonAfterTheDeadline)
{
    for (const Picture& picture : pictures()) {
        SCOPED_TRACE(picture.what);
        DecodeDeadline whole = DecodeDeadline::afterWorkForTests(~kqv::DecodeWork(0) - 1);
        const Decoded full = decode(picture.bytes, whole);
        ASSERT_EQ(full.result, ImageDecodeResult::decoded);
        EXPECT_TRUE(full.lastRowWritten);
        const kqv::DecodeWork told = whole.workTold();
        EXPECT_GE(told, full.charged / 2);
        EXPECT_LE(told, full.charged * 2);
        for (int eighth = 0; eighth < 8; ++eighth) {
            SCOPED_TRACE(testing::Message() << eighth << " eighths of the work");
            const kqv::DecodeWork at = told * kqv::DecodeWork(eighth) / 8;
            DecodeDeadline deadline = DecodeDeadline::afterWorkForTests(at);
            const Decoded stopped = decode(picture.bytes, deadline);
            EXPECT_EQ(stopped.result, ImageDecodeResult::overTime);
            EXPECT_TRUE(deadline.passed());
            EXPECT_LE(deadline.workTold(), at + told / 8);
            if (eighth < 4) {
                EXPECT_FALSE(stopped.lastRowWritten);
            }
        }
    }
}

// Once the deadline has passed, a decode does not start; a picture decodes
// whole while it has not.
TEST(DecodeDeadline, NothingStartsOnceItPassed)
{
    const Bytes big = testpictures::pngOf(256, 256, 8, 6, false, true);
    const Bytes small = testpictures::png(8, 8);
    DecodeDeadline deadline = DecodeDeadline::afterWorkForTests(1000);
    EXPECT_EQ(decode(small, deadline).result, ImageDecodeResult::decoded);
    EXPECT_FALSE(deadline.passed());
    EXPECT_EQ(decode(big, deadline).result, ImageDecodeResult::overTime);
    const kqv::DecodeWork told = deadline.workTold();
    const Decoded after = decode(small, deadline);
    EXPECT_EQ(after.result, ImageDecodeResult::overTime);
    EXPECT_EQ(after.charged, 0u) << "not even its size was read";
    EXPECT_EQ(deadline.workTold(), told);
}

// A deadline of no time stops a picture at the first look at the clocks,
// however fast the machine, and every picture after it; without a
// deadline the same pictures decode.
TEST(DecodeDeadline, ADeadlineOfNoTimeStopsAtTheFirstLookAtTheClocks)
{
    const Bytes picture = testpictures::pngOf(512, 512, 8, 6, false, true);
    DecodeDeadline none;
    EXPECT_EQ(decode(picture, none).result, ImageDecodeResult::decoded);
    DecodeDeadline deadline(kqv::DecodeTime{});
    EXPECT_EQ(decode(picture, deadline).result, ImageDecodeResult::overTime);
    EXPECT_LT(deadline.workTold(), 2 * DecodeDeadline::kCheckUnits);
    EXPECT_GT(deadline.used().wall.count(), 0);
    EXPECT_EQ(decode(testpictures::png(8, 8), deadline).result, ImageDecodeResult::overTime);
}

} // namespace
