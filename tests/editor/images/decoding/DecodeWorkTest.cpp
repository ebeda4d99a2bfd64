// The work a picture is charged before it is decoded stands for what its
// decoder path does: the blocks each JPEG scan covers, counted from the
// markers (whatever the scan's bytes or band), the bytes of each scan (its
// fill bytes too), the coefficients a progressive picture keeps, each PNG
// pixel by its depth and passes, each chunk and row, and the pages of the
// pixels. Pictures made to cost much for their size (scans of a
// few bytes over a large picture) are charged for what they cost, so that
// a skin's budget takes few of them; the program's own skin fits it easily.

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/images/decoding/JpegDecodeWork.h"
#include "editor/images/decoding/JpegDecoder.h"
#include "editor/images/decoding/JpegMarkers.h"
#include "tests/editor/images/support/TestPictures.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using kqv::JpegScanKind;
using testpictures::Bytes;
using testpictures::JpegContent;
using testpictures::JpegLayout;

// A skin's budget of decoding work (SkinImageBudgets::work).
constexpr kqv::DecodeWork kSkinBudget = kqv::DecodeWork(20) << 20;

const kqv::ImageLimits kLimits{4096, 4096LL * 4096};

// The work the decoder tells, the picture refused then (nothing decoded).
struct Told {
    kqv::ImageDecodeResult result;
    kqv::DecodeWork work = 0;
    int asked = 0;
};

Told told(const Bytes& bytes)
{
    Told t{};
    t.result = kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, [&](int, int, kqv::DecodeWork work) {
        ++t.asked;
        t.work = work;
        return kqv::PixelTarget{};
    });
    return t;
}

JpegLayout layout(int width, int height, int components, int h0, int v0)
{
    JpegLayout l;
    l.width = width;
    l.height = height;
    l.components = components;
    l.h[0] = h0;
    l.v[0] = v0;
    return l;
}

// Scans of one component cover its blocks; scans of several whole units of
// every component's sampling factors, padded at the picture's edges.
TEST(DecodeWork, TheMarkersTellTheBlocksEachScanCovers)
{
    JpegLayout baseline = layout(17, 9, 3, 2, 2);
    JpegLayout progressive = baseline;
    progressive.progressive = true;
    JpegLayout deep = baseline;
    deep.scans = testpictures::deepProgression(3);
    JpegLayout arithmeticDeep = layout(16, 16, 3, 1, 1);
    arithmeticDeep.arithmetic = true;
    arithmeticDeep.scans = testpictures::deepProgression(3);
    JpegLayout perComponent = layout(16, 16, 3, 1, 1);
    perComponent.scans = {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}};
    JpegLayout wide = layout(40, 20, 3, 4, 2);
    JpegLayout chromaSharper = layout(16, 16, 3, 1, 1);
    chromaSharper.h[1] = chromaSharper.v[1] = 2;
    struct Case {
        const char* what;
        JpegLayout layout;
        int scans;
        bool arithmetic, buffered;
        uint64_t frameBlocks, upsampledPixels;
        uint64_t blocks[kqv::kJpegScanKinds]; // sequential, DC first, DC refining, AC first, AC refining
    };
    const Case cases[] = {
        // 2 x 1 units of 16 x 16 pixels, of 4 + 1 + 1 blocks; the luma's
        // own blocks are 3 x 2.
        {"17 x 9 baseline 4:2:0", baseline, 1, false, false, 6 + 2 + 2, 2 * 17 * 9, {12, 0, 0, 0, 0}},
        // libjpeg's progression: DC of all (12 blocks) twice; AC of luma
        // (6) in two bands and a refinement, of each chroma (2) and its
        // refinement.
        {"17 x 9 progressive", progressive, 10, false, true, 10, 2 * 17 * 9, {0, 12, 12, 6 + 2 + 2 + 6, 6 + 2 + 2 + 6}},
        {"17 x 9 of 44 scans", deep, 44, false, true, 10, 2 * 17 * 9, {0, 12, 10 * 12, 10, 10 * 10}},
        {"16 x 16 arithmetic 4:4:4 of 44 scans", arithmeticDeep, 44, true, true, 12, 0, {0, 12, 10 * 12, 12, 10 * 12}},
        {"16 x 16 4:4:4 a scan per component", perComponent, 3, false, true, 12, 0, {12, 0, 0, 0, 0}},
        {"9 x 17 grey", layout(9, 17, 1, 1, 1), 1, false, false, 6, 0, {6, 0, 0, 0, 0}},
        // Units of 32 x 16 pixels: 2 x 2 of 8 + 1 + 1 blocks.
        {"40 x 20, luma 4 x 2", wide, 1, false, false, 15 + 4 + 4, 2 * 40 * 20, {40, 0, 0, 0, 0}},
        // One unit of 16 x 16 pixels, of 1 + 4 + 1 blocks; luma and the other
        // chroma are upsampled.
        {"16 x 16, one chroma 2 x 2", chromaSharper, 1, false, false, 1 + 4 + 1, 2 * 16 * 16, {6, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = testpictures::jpegOf(c.layout);
        kqv::DecodeDeadline none;
        const kqv::JpegMarkers m = kqv::walkJpegMarkers(bytes.data(), bytes.size(), kqv::kMaxJpegScans, none);
        EXPECT_TRUE(m.ended);
        EXPECT_EQ(m.scans, c.scans);
        EXPECT_EQ(m.arithmetic, c.arithmetic);
        EXPECT_EQ(m.buffered, c.buffered);
        EXPECT_EQ(m.width, uint32_t(c.layout.width));
        EXPECT_EQ(m.frameBlocks, c.frameBlocks);
        EXPECT_EQ(m.upsampledPixels, c.upsampledPixels);
        uint64_t scanBytes = 0;
        for (int kind = 0; kind < kqv::kJpegScanKinds; ++kind) {
            EXPECT_EQ(m.blocks[kind], c.blocks[kind]) << "kind " << kind;
            scanBytes += m.bytes[kind];
        }
        EXPECT_EQ(scanBytes, m.scanBytes);
        // The decoder charges what the walk counted.
        const Told t = told(bytes);
        EXPECT_EQ(t.asked, 1);
        EXPECT_EQ(t.work, kqv::jpegDecodeWork(m).total());
    }
}

// The weights of each part, in units before a coding's share (2/5 of them
// for Huffman, 3/5 for arithmetic coding), taking in the scans: 16 a block
// kept whole; a block of a Huffman AC refining scan three quarters of a
// unit, of an arithmetic one six; a byte of a refining scan a unit and a
// quarter (Huffman) or four (arithmetic); and giving the rows: a 32nd of a
// unit a pixel and a 32nd for each upsampled one, half a unit a block turned
// into pixels, two a row, and the pages of the pixels.
TEST(DecodeWork, EachPartOfAJpegDecodeHasItsWeight)
{
    const auto share = [](kqv::DecodeWork units, kqv::DecodeWork numerator, kqv::DecodeWork denominator) {
        return (units * 32 * numerator / denominator + 31) / 32;
    };
    kqv::JpegMarkers m;
    m.width = 64;
    m.height = 32;
    m.upsampledPixels = 4096;
    m.frameBlocks = 48;
    m.buffered = true;
    m.blocks[int(JpegScanKind::dcFirst)] = 48;
    m.blocks[int(JpegScanKind::acRefine)] = 1000;
    m.bytes[int(JpegScanKind::acRefine)] = 160;
    const kqv::DecodeWork pages = 2 * kqv::kPerTargetPage; // 8 KiB of pixels
    EXPECT_EQ(kqv::jpegDecodeWork(m).input, share(768u + 12 + 750 + 200, 2, 5));
    EXPECT_EQ(kqv::jpegDecodeWork(m).output, share(64u + 128 + 24 + 64, 2, 5) + pages);
    m.arithmetic = true;
    EXPECT_EQ(kqv::jpegDecodeWork(m).input, share(768u + 12 + 6000 + 640, 3, 5));
    EXPECT_EQ(kqv::jpegDecodeWork(m).output, share(64u + 128 + 24 + 64, 3, 5) + pages);
    m.buffered = false;
    EXPECT_EQ(kqv::jpegDecodeWork(m).input, share(12u + 6000 + 640, 3, 5));
}

// By the bits of its row data, more for 16-bit samples and for interlacing
// (in 256ths of a unit: 6 a bit of the pixel, 20, 64 of 16-bit samples, 24
// interlaced); by the rows of its passes (168 each) and libpng's calls for
// each row of each pass (32); by its chunks (32 each, 416 more one of
// picture data); and the pages of its pixels. With the turning of its
// pixels into an image's (3 64ths of a unit), a pixel of 8-bit RGBA takes a
// unit.
TEST(DecodeWork, APngCostsByItsPixelsDepthAndPasses)
{
    const auto units = [](kqv::DecodeWork work256) { return kqv::kPerTargetPage + (work256 + 255) / 256; };
    const kqv::DecodeWork rows = 7 * (168 + 32);
    const kqv::DecodeWork passRows = 14 * 168 + 7 * 7 * 32; // 14 rows in the seven passes
    const kqv::DecodeWork chunks = 3 * 32 + 416;           // header, data, end
    struct Case {
        int bitDepth, colourType;
        bool interlaced;
        kqv::DecodeWork work; // of 13 x 7 pixels
    };
    const Case cases[] = {
        {8, 6, false, units(91 * 212 + rows + chunks)},
        {8, 6, true, units(91 * 236 + passRows + chunks)},
        {16, 6, false, units(91 * 468 + rows + chunks)},
        {16, 6, true, units(91 * 492 + passRows + chunks)},
        {8, 2, false, units(91 * 164 + rows + chunks)},
        {8, 0, false, units(91 * 68 + rows + chunks)},
        {16, 0, false, units(91 * 180 + rows + chunks)},
        {1, 3, false, units(91 * 26 + rows + chunks + 32)}, // and its palette
        {4, 0, true, units(91 * 68 + passRows + chunks)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitDepth << "-bit type " << c.colourType << (c.interlaced ? " interlaced" : ""));
        EXPECT_EQ(told(testpictures::pngOf(13, 7, c.bitDepth, c.colourType, c.interlaced)).work, c.work);
    }
    const kqv::DecodeWork pixels = 4096 * 4096;
    const kqv::DecodeWork rgba = told(testpictures::pngClaiming(4096, 4096, 8, 6)).work + pixels * 3 / 64;
    EXPECT_GE(rgba, pixels);
    EXPECT_LE(rgba, pixels + pixels / 100);
    // The skin's budget takes a 4096 x 4096 8-bit RGBA picture and refuses
    // one of 16-bit samples from its header alone.
    EXPECT_LE(rgba, kSkinBudget);
    EXPECT_GT(told(testpictures::pngClaiming(4096, 4096, 16, 6)).work, kSkinBudget);
}

// A flat grey 4096 x 4096 picture in 44 progressive scans is a file of a
// few bytes whose scans visit every block again and again: charged by the
// blocks its scans visit, so that three of them pass a skin's budget
// (Huffman), or one alone (arithmetic coding, whose blocks of few bytes
// may still hold any coefficients), the rest refused before any of it is
// decoded.
TEST(DecodeWork, ScansOfFewBytesOverALargePictureAreChargedByTheirBlocks)
{
    for (const bool arithmetic : {true, false}) {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
        JpegLayout l = layout(4096, 4096, 3, 2, 2);
        l.content = JpegContent::flat;
        l.arithmetic = arithmetic;
        l.scans = testpictures::deepProgression(3);
        const Bytes bytes = testpictures::jpegOf(l);
        EXPECT_LT(bytes.size(), arithmetic ? size_t(2000) : size_t(600000));
        const Told t = told(bytes);
        EXPECT_GT(t.work, arithmetic ? kSkinBudget : kSkinBudget / 3);
    }
}

// What a picture costs beyond its pixels is charged too: each chunk of a
// PNG (one of picture data is checked and unpacked twice, in calls of its
// own), each row of each pass and each call libpng makes for one, each
// JPEG row read, and the pages of the pixels, which the decode touches
// first. The same pixels cost more in many chunks, in tall rows, interlaced.
TEST(DecodeWork, ChunksRowsAndPagesAreCharged)
{
    const Bytes oneChunk = testpictures::pngOfDataChunks(64, 64, 0, size_t(1) << 30);
    const Bytes byteChunks = testpictures::pngOfDataChunks(64, 64, 0, 1);
    const kqv::DecodeWork chunks = (byteChunks.size() - oneChunk.size()) / 12;
    ASSERT_GT(chunks, 400u);
    EXPECT_GE(told(byteChunks).work, told(oneChunk).work + chunks * 3 / 2);
    // Empty blocks of the stream unpack to nothing, and cost as chunks all
    // the same: 200,000 of them.
    EXPECT_GE(told(testpictures::pngOfDataChunks(64, 64, 40000, 1)).work, 300000u);

    const kqv::DecodeWork wide = told(testpictures::pngOf(4096, 1, 1, 0, false)).work;
    const kqv::DecodeWork tall = told(testpictures::pngOf(1, 4096, 1, 0, false)).work;
    const kqv::DecodeWork tallInterlaced = told(testpictures::pngOf(1, 4096, 1, 0, true)).work;
    EXPECT_GE(tall, wide + 4096 * 3 / 4);
    EXPECT_GE(tallInterlaced, tall + 4096 * 3 / 4) << "seven calls a row";

    const auto flatJpeg = [](int width, int height, int components) {
        JpegLayout l = layout(width, height, components, 1, 1);
        l.content = JpegContent::flat;
        return testpictures::jpegOf(l);
    };
    EXPECT_GE(told(flatJpeg(8, 4096, 3)).work, told(flatJpeg(4096, 8, 3)).work + 4096 * 3 / 4);
    // A flat grey picture decodes in next to no time but for the first
    // touch of its pixels' pages, each as long as some hundred units.
    const kqv::DecodeWork pages = 1024 * 1024 * 4 / 4096;
    EXPECT_GE(told(flatJpeg(1024, 1024, 1)).work, pages * 100);
}

// A fill byte (0xFF before a marker or a stuffed 0xFF, which the decoder
// reads over) within a scan is one of its bytes: the picture is charged as
// the same picture without it, the byte's weight more, and decodes alike.
TEST(DecodeWork, FillBytesAreBytesOfTheirScan)
{
    JpegLayout l = layout(256, 256, 3, 2, 2);
    l.content = JpegContent::noise;
    l.arithmetic = true;
    const Bytes plain = testpictures::jpegOf(l);
    const Bytes filled = testpictures::withFillBytes(plain, 100);
    kqv::DecodeDeadline none;
    const kqv::JpegMarkers a = kqv::walkJpegMarkers(plain.data(), plain.size(), kqv::kMaxJpegScans, none);
    const kqv::JpegMarkers b = kqv::walkJpegMarkers(filled.data(), filled.size(), kqv::kMaxJpegScans, none);
    EXPECT_EQ(b.scans, a.scans);
    EXPECT_EQ(b.scanBytes, a.scanBytes + 100);
    EXPECT_EQ(b.blocks[int(JpegScanKind::sequential)], a.blocks[int(JpegScanKind::sequential)]);
    const kqv::DecodeWork plainWork = told(plain).work;
    EXPECT_GE(told(filled).work, plainWork);
    EXPECT_LE(told(filled).work, plainWork + 100 * 4);
    const auto pixelsOf = [](const Bytes& bytes) {
        std::vector<uint8_t> pixels;
        const auto result = kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, [&](int w, int h, kqv::DecodeWork) {
            pixels.assign(size_t(w) * size_t(h) * 4, 0);
            return kqv::PixelTarget{pixels.data(), size_t(w) * 4};
        });
        EXPECT_EQ(result, kqv::ImageDecodeResult::decoded);
        return pixels;
    };
    EXPECT_EQ(pixelsOf(filled), pixelsOf(plain));
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's own skin (drawn at build time) is charged a small part of
// the budget.
TEST(DecodeWork, TheDefaultSkinFitsTheBudgetEasily)
{
#ifndef KQV_DEFAULT_SKIN_PICTURES
    GTEST_SKIP() << "this build draws no skin";
#else
    const std::string folder = KQV_DEFAULT_SKIN_PICTURES;
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    kqv::DecodeWork work = 0;
    int pictures = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
            continue;
        const Told t = told(readFile(folder + "/" + name));
        EXPECT_EQ(t.asked, 1) << name;
        work += t.work;
        ++pictures;
    }
    closedir(dir);
    EXPECT_GE(pictures, 10);
    EXPECT_LT(work, kSkinBudget / 10) << pictures << " pictures";
#endif
}

} // namespace
