// A decode under a deadline stops soon after it passes, whatever the file:
// every loop of the decoders (the walks over chunks and markers, the data
// bound's unpacking, libpng's reads and rows, libjpeg's reading, its rows of
// blocks and of pixels) tells the deadline its work as it goes, about what
// the picture was charged; a picture stopped is refused, and nothing
// starts once the deadline has passed. The deadlines here pass after an
// amount of told work, not of time, so that no test depends on the
// machine's speed; those that do pass by time pass whatever the machine's
// speed (no time at all, or time the decoding thread spends asleep).

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "tests/editor/images/support/TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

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

// Decodes into pixels of 0xA5 and tells whether the last row was written;
// `whenAsked` runs when the decoder asks for the pixels.
Decoded decode(const Bytes& bytes, DecodeDeadline& deadline, std::vector<uint8_t>* decoded = nullptr,
               const std::function<void()>& whenAsked = {})
{
    Decoded d{};
    std::vector<uint8_t> pixels;
    size_t rowBytes = 0;
    const auto targetFor = [&](int w, int h, kqv::DecodeWork work) -> kqv::PixelTarget {
        if (whenAsked)
            whenAsked();
        d.charged = work;
        rowBytes = size_t(w) * 4;
        pixels.assign(rowBytes * size_t(h), 0xA5);
        return {pixels.data(), rowBytes};
    };
    d.result = kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, targetFor, &deadline);
    for (size_t i = pixels.size() - rowBytes; i < pixels.size() && !d.lastRowWritten; ++i)
        d.lastRowWritten = pixels[i] != 0xA5;
    if (decoded != nullptr)
        *decoded = pixels;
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

// A PNG's header chunks cost what they make libpng and the walks before it
// do, each told as it goes (the walks an eighth of a unit a chunk, libpng's
// reads and the checks of CRCs a 64th of a unit a byte): a flood of chunks,
// or one long chunk that libpng reads through before it refuses it, stops
// soon after the deadline at any point, as the decode of a picture does. A
// flood of chunks that draw nothing decodes as its picture alone; a flood
// of gamma chunks is refused at libpng's second one, so that it costs no
// more than walking over it.
TEST(DecodeDeadline, HeaderChunkFloodsStopSoonAfterTheDeadline)
{
    const Bytes picture = testpictures::png(64, 64);
    constexpr size_t kChunks = 500000;
    constexpr size_t kLongChunk = size_t(15) << 19; // 7.5 MiB: libpng reads chunks of up to 8 MB
    struct Flood {
        const char* what;
        Bytes bytes;
        ImageDecodeResult whole;
        kqv::DecodeWork leastTold;
    };
    const Flood floods[] = {
        {"500,000 gAMA chunks", testpictures::withChunkAfterHeader(picture, "gAMA", {0, 0, 0xB1, 0x8F}, kChunks),
         ImageDecodeResult::damaged, kChunks / 8},
        {"500,000 tEXt chunks", testpictures::withChunkAfterHeader(picture, "tEXt", {'k', 0, 'v', 'v'}, kChunks),
         ImageDecodeResult::decoded, kChunks / 8},
        // Checked, then read whole by libpng before it is found to be of a
        // wrong length.
        {"a 7.5 MiB sRGB chunk", testpictures::withChunkAfterHeader(picture, "sRGB", Bytes(kLongChunk, 0)),
         ImageDecodeResult::damaged, 2 * kLongChunk / 64},
    };
    std::vector<uint8_t> alone;
    DecodeDeadline none;
    ASSERT_EQ(decode(picture, none, &alone).result, ImageDecodeResult::decoded);
    std::vector<kqv::DecodeWork> toldOf;
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.what);
        DecodeDeadline whole = DecodeDeadline::afterWorkForTests(~kqv::DecodeWork(0) - 1);
        std::vector<uint8_t> pixels;
        ASSERT_EQ(decode(flood.bytes, whole, &pixels).result, flood.whole);
        if (flood.whole == ImageDecodeResult::decoded) {
            EXPECT_EQ(pixels, alone);
        }
        const kqv::DecodeWork told = whole.workTold();
        toldOf.push_back(told);
        EXPECT_GE(told, flood.leastTold);
        for (int eighth = 0; eighth < 8; ++eighth) {
            SCOPED_TRACE(testing::Message() << eighth << " eighths of the work");
            const kqv::DecodeWork at = told * kqv::DecodeWork(eighth) / 8;
            DecodeDeadline deadline = DecodeDeadline::afterWorkForTests(at);
            EXPECT_EQ(decode(flood.bytes, deadline).result, ImageDecodeResult::overTime);
            EXPECT_LE(deadline.workTold(), at + told / 8);
        }
    }
    EXPECT_LE(toldOf[0], toldOf[1]) << "libpng read on after the second gAMA chunk";
}

// Time passed counts whatever the processor time: a decode whose thread
// gets no processor for a while (here it sleeps when the decoder asks for
// the pixels, as on a loaded machine) stops at the next look at the clocks
// once the time passed is used up, with processor time to spare; without
// that limit the same decode ends.
TEST(DecodeDeadline, ADeadlinePassesByTimePassedAlone)
{
    const Bytes pictures[] = {testpictures::pngOf(512, 512, 8, 6, false, true),
                              testpictures::jpegOf(layout(1024, 1024, JpegContent::noise))};
    const auto asleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    constexpr std::chrono::hours kHour(1);
    for (const Bytes& picture : pictures) {
        SCOPED_TRACE(picture[0] == 0x89 ? "PNG" : "JPEG");
        DecodeDeadline ample(kqv::DecodeTime{kHour, kHour});
        EXPECT_EQ(decode(picture, ample, nullptr, asleep).result, ImageDecodeResult::decoded);
        DecodeDeadline deadline(kqv::DecodeTime{kHour, std::chrono::milliseconds(10)});
        const Decoded stopped = decode(picture, deadline, nullptr, asleep);
        EXPECT_EQ(stopped.result, ImageDecodeResult::overTime);
        EXPECT_FALSE(stopped.lastRowWritten);
        EXPECT_TRUE(deadline.passed());
        EXPECT_LT(deadline.workTold(), stopped.charged / 2);
        EXPECT_GT(deadline.used().wall, std::chrono::milliseconds(30));
        EXPECT_LT(deadline.used().cpu, deadline.used().wall);
    }
}

} // namespace
