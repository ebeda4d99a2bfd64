// The work a picture is charged before it is decoded stands for what its
// decoder path does: the blocks each JPEG scan covers, counted from the
// markers (whatever the scan's bytes or band), the bytes of each scan, the
// coefficients a progressive picture keeps, and each PNG pixel by its
// depth and passes. Pictures made to cost much for their size (scans of a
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
        const kqv::JpegMarkers m = kqv::walkJpegMarkers(bytes.data(), bytes.size(), kqv::kMaxJpegScans);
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
        EXPECT_EQ(t.work, kqv::jpegDecodeWork(m));
    }
}

// The weights of each part, in units before a coding's share (3/5 of them
// for Huffman, 3/4 for arithmetic coding): a 32nd of a unit a pixel and a
// 32nd for each upsampled one, half a unit a block turned into pixels, 16 a
// block kept whole; a block of a Huffman AC refining scan three quarters
// of a unit, of an arithmetic one six; a byte of a refining scan a unit and
// a quarter (Huffman) or four (arithmetic).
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
    EXPECT_EQ(kqv::jpegDecodeWork(m), share(64u + 128 + 24 + 768 + 12 + 750 + 200, 3, 5));
    m.arithmetic = true;
    EXPECT_EQ(kqv::jpegDecodeWork(m), share(64u + 128 + 24 + 768 + 12 + 6000 + 640, 3, 4));
    m.buffered = false;
    EXPECT_EQ(kqv::jpegDecodeWork(m), share(64u + 128 + 24 + 12 + 6000 + 640, 3, 4));
}

// A unit a pixel of 8-bit RGBA; by the bits of its row data, more for
// 16-bit samples and for interlacing (in 128ths of a unit: 3 a bit of the
// pixel, 32, 48 of 16-bit samples, 32 interlaced).
TEST(DecodeWork, APngCostsByItsPixelsDepthAndPasses)
{
    struct Case {
        int bitDepth, colourType;
        bool interlaced;
        kqv::DecodeWork work; // of 13 x 7 pixels
    };
    const Case cases[] = {
        {8, 6, false, 91},  {8, 6, true, (91 * 160 + 127) / 128}, {16, 6, false, (91 * 272 + 127) / 128},
        {16, 6, true, 217}, {8, 2, false, 74},                    {8, 0, false, (91 * 56 + 127) / 128},
        {16, 0, false, 91}, {1, 3, false, 25},                    {4, 0, true, (91 * 76 + 127) / 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitDepth << "-bit type " << c.colourType << (c.interlaced ? " interlaced" : ""));
        EXPECT_EQ(told(testpictures::pngOf(13, 7, c.bitDepth, c.colourType, c.interlaced)).work, c.work);
    }
    // The skin's budget takes a 4096 x 4096 8-bit RGBA picture, interlaced
    // or not, and refuses one of 16-bit samples from its header alone.
    EXPECT_LE(told(testpictures::pngClaiming(4096, 4096, 8, 6)).work, kSkinBudget);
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
