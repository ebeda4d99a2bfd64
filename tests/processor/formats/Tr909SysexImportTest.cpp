/*
 * Tests importTr909Sysex and convertTr909Patterns, which turn a 909 SysEx dump into patterns 0 to
 * 47. The tests cover which image bytes give each pattern's length, time scale and shuffle, and
 * which bits give each step's codes. Before each test the fixture marks every byte of its pattern
 * array and keeps a copy. Writes past pattern 47, and any write by a failed import, therefore show
 * up. Valid dumps must also import when packets are mixed with other messages and stray bytes, or
 * when more packets follow than are read. Malformed dumps must fail and leave everything
 * unchanged.
 */
#include "ImportFileBytes.h"
#include "ImportFileFolder.h"

#include "processor/formats/Tr909SysexImport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

constexpr int kPatterns = kTr909DumpPatterns;

class Tr909SysexImportTest : public kqvtest::ImportFileFolder {
protected:
    void SetUp() override
    {
        ImportFileFolder::SetUp();
        // The marking happens before the copy, so original holds the marked state that unchanged()
        // compares against.
        for (Pattern& pattern : patterns)
            kqvtest::markEveryByte(pattern);
        std::memcpy(original, patterns, sizeof patterns);
    }

    // Every call rewrites dump.syx, so cases within one test replace each other's file.
    bool import(const Bytes& bytes) { return importTr909Sysex(patterns, writeFile("dump.syx", bytes).c_str()); }
    bool unchanged() const { return std::memcmp(patterns, original, sizeof patterns) == 0; }

    // Checks every pattern against markedImage().
    void expectMarkedPatterns() const
    {
        // Each bank's time scale as markedImage sets it: bank 0 gives 2, bank 1 gives 3, bank 2
        // gives 0.
        const int8_t scaleOfCode[3] = {2, 3, 0};
        for (int b = 0; b < kTr909Banks; ++b)
            for (int j = 0; j < kTr909PatternsPerBank; ++j) {
                SCOPED_TRACE(testing::Message() << "bank " << b << " pattern " << j);
                // Pattern index is 16 times bank plus pattern, so banks 0 to 2 fill patterns 0 to
                // 47.
                const Pattern& p = patterns[16 * b + j];
                EXPECT_EQ(p.length, j + 1);
                EXPECT_EQ(p.scale, scaleOfCode[b]);
                EXPECT_EQ(p.shuffle, (j + b) & 15);
                EXPECT_EQ(p.shuffleOn, 1);
                EXPECT_EQ(p.flam, 99);
                for (int t = 0; t < 16; ++t) {
                    // Pattern j of bank b carries BD code 2 on step j, CP code 1 on step 15 minus
                    // j and the accent on step b. A misplaced step byte would move one of these.
                    EXPECT_EQ(p.steps[t].rows[BD], t == j ? 2 : 0) << t;
                    EXPECT_EQ(p.steps[t].rows[CP], t == 15 - j ? 1 : 0) << t;
                    EXPECT_EQ(p.steps[t].rows[AC], t == b ? 1 : 0) << t;
                    EXPECT_EQ(p.steps[t].rows[PCFRow], 0);
                    EXPECT_EQ(p.steps[t].spare, 0x77);
                }
                // Steps 16 and up keep the 0x66 marker.
                for (int t = 16; t < kMaxPatternSteps; ++t)
                    EXPECT_EQ(p.steps[t].rows[BD], 0x66) << t;
            }
        // Patterns 48 and up are never written.
        for (int p = 48; p < kPatterns; ++p)
            EXPECT_EQ(std::memcmp(&patterns[p], &original[p], sizeof(Pattern)), 0) << p;
    }

    Pattern patterns[kPatterns];
    Pattern original[kPatterns];
};

TEST_F(Tr909SysexImportTest, FullDumpFillsPatterns0To47)
{
    const Bytes bytes = dump(markedImage());
    ASSERT_EQ(bytes.size(), size_t(kTr909SysexReadSize));
    ASSERT_TRUE(import(bytes));
    expectMarkedPatterns();
}

TEST_F(Tr909SysexImportTest, EveryPacketIsReadWhateverLiesBetween)
{
    const Image image = markedImage();
    Bytes backToBack = dump(image, 16, false);
    Bytes messageFirst = kShortMessage;
    const Bytes rest = dump(image);
    messageFirst.insert(messageFirst.end(), rest.begin(), rest.end());
    // Other Roland messages and stray bytes between the packets.
    Bytes mixed = {0x00, 0xF7, 0xF0, 0x41, 0x10, 0x16, 0x12, 0xF7};
    for (int p = 0; p < 16; ++p) {
        const Bytes one = packet(image, p * kTr909PacketDataBytes);
        mixed.insert(mixed.end(), one.begin(), one.end());
        // A stray 0x41 follows packets 0, 3, 6, 9, 12 and 15.
        if (p % 3 == 0)
            mixed.push_back(0x41);
    }
    // A seventeenth back-to-back packet runs past the bytes read: ignored.
    Bytes longer = dump(image, 17, false);
    ASSERT_GT(longer.size(), size_t(kTr909SysexReadSize));

    for (const Bytes* bytes : {&backToBack, &messageFirst, &mixed, &longer}) {
        // Resets to the marked start before each variant, so each import is judged from the same
        // state.
        std::memcpy(patterns, original, sizeof patterns);
        ASSERT_TRUE(import(*bytes));
        expectMarkedPatterns();
    }
}

TEST_F(Tr909SysexImportTest, HeaderByteGivesLengthAndTimeScale)
{
    struct Case {
        uint8_t header;
        uint8_t shuffle;
        int length;
        int scale;
        int shuffleOut;
    };
    // Length is the header's low four bits plus one (0x35 gives 6, 0x2F gives 16). Bits 4 and 5
    // choose the scale: 00 gives 2, 01 gives 3, 10 gives 0, 11 gives 1. Shuffle is the second
    // byte's low four bits (0xF3 gives 3).
    const Case cases[] = {
        {0x2F, 0x00, 16, 0, 0}, {0x00, 0x0F, 1, 2, 15}, {0x1F, 0xF3, 16, 3, 3},
        {0x35, 0x10, 6, 1, 0},  {0xC7, 0xFF, 8, 2, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.header));
        Image image(kTr909ImageSize, 0);
        // Header bytes start at 3968, 8 per pattern and 2 per bank, each followed by its shuffle
        // byte. Bank 1, pattern 5 is pattern 21.
        image[3968 + 8 * 5 + 2 * 1] = c.header; // bank 1, pattern 5
        image[3969 + 8 * 5 + 2 * 1] = c.shuffle;
        convertTr909Patterns(image.data(), patterns);
        EXPECT_EQ(patterns[21].length, c.length);
        EXPECT_EQ(patterns[21].scale, c.scale);
        EXPECT_EQ(patterns[21].shuffle, c.shuffleOut);
    }
}

TEST_F(Tr909SysexImportTest, StepBitsGiveStepCodes)
{
    struct Case {
        int offset; // from the step's first byte: 0 (x), 256 (y) or the accent byte
        uint8_t value;
        std::vector<std::pair<int, int>> rows; // every row that is not 0
    };
    const int accent = 3072; // bank 0
    // In the first byte each instrument has two bits: 01 gives 2, 10 gives 1, 11 gives 5 (BD in
    // bits 0 and 1, then SD, LT, MT). From 256, HT uses the low two bits the same way and single
    // bits follow. Only bit 0 of the accent byte counts.
    const Case cases[] = {
        {0, 0x00, {}},
        {0, 0x01, {{BD, 2}}},
        {0, 0x02, {{BD, 1}}},
        {0, 0x03, {{BD, 5}}},
        {0, 0x0C, {{SD, 5}}},
        {0, 0x10, {{LT, 2}}},
        {0, 0x80, {{MT, 1}}},
        {0, 0xE4, {{SD, 2}, {LT, 1}, {MT, 5}}},
        {256, 0x01, {{HT, 2}}},
        {256, 0x03, {{HT, 5}}},
        {256, 0x04, {{RS, 1}}},
        {256, 0x08, {{CP, 1}}},
        {256, 0x10, {{CH, 2}}},
        {256, 0x20, {{CH, 1}}},
        {256, 0x30, {{OH, 1}}}, // both hi-hat bits: the open hat alone
        {256, 0x40, {{CB, 1}}},
        {256, 0x80, {{CY, 1}}},
        {256, 0xFF, {{HT, 5}, {RS, 1}, {CP, 1}, {OH, 1}, {CB, 1}, {CY, 1}}},
        {accent, 0x01, {{AC, 1}}},
        {accent, 0xFE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " value " << int(c.value));
        Image image(kTr909ImageSize, 0);
        // One byte per step, 16 per pattern: 16 × 2 + 7 is bank 0, pattern 2, step 7.
        image[size_t(c.offset + 16 * 2 + 7)] = c.value; // bank 0, pattern 2, step 7
        convertTr909Patterns(image.data(), patterns);
        int expected[kRowCount] = {};
        for (const auto& row : c.rows)
            expected[row.first] = row.second;
        for (int row = 0; row < kRowCount; ++row)
            EXPECT_EQ(patterns[2].steps[7].rows[row], expected[row]) << row;
        // The neighbouring step and pattern must stay 0, so each byte reaches exactly one step.
        for (int row = 0; row < kRowCount; ++row)
            ASSERT_EQ(patterns[2].steps[6].rows[row] + patterns[3].steps[7].rows[row], 0);
    }
}

TEST_F(Tr909SysexImportTest, MalformedOrEmptyDumpsChangeNothing)
{
    const Image image = markedImage();
    const Bytes good = dump(image);
    // with copies the valid dump and overwrites bytes at an offset; cut keeps only its first size
    // bytes.
    const auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        Bytes out = good;
        for (size_t k = 0; k < bytes.size(); ++k)
            out[at + k] = bytes[k];
        return out;
    };
    const auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + long(size)); };
    Bytes messagesOnly;
    for (int i = 0; i < 10; ++i)
        messagesOnly.insert(messagesOnly.end(), kShortMessage.begin(), kShortMessage.end());

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"no packet", Bytes(9000, 0x41)},
        {"short messages only", messagesOnly},
        {"F0 then not 41 first", with(0, {0xF0, 0x43})},
        {"F0 then not 41 between packets", with(523 * 5 + 519, {0xF0, 0x7E})},
        {"F0 then not 41 at the end", with(8366, {0xF0, 0x00})},
        {"no F7 closing a packet", with(523 * 3 + 518, {0xF6})},
        {"packet cut by the end of the file", cut(523 * 2 + 300)},
        {"F0 as the last byte", cut(523 * 2 + 1)},
        {"F0 41 52 01 as the last bytes", cut(523 * 2 + 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(import(c.bytes));
        EXPECT_TRUE(unchanged());
    }
    EXPECT_FALSE(importTr909Sysex(patterns, missingFile().c_str()));
    EXPECT_FALSE(importTr909Sysex(patterns, nullptr));
    // A null pattern array fails even with a valid file.
    EXPECT_FALSE(importTr909Sysex(nullptr, writeFile("dump.syx", good).c_str()));
    EXPECT_TRUE(unchanged());
}

TEST_F(Tr909SysexImportTest, AShortDumpConvertsWhatItHoldsAndNothingOfAnEarlierOne)
{
    ASSERT_TRUE(import(dump(markedImage())));
    // Two packets: the steps of bank 0's first 16 x 32 bytes; no headers.
    Image image(kTr909ImageSize, 0);
    image[16 * 4 + 3] = 0x02; // bank 0, pattern 4, step 3: BD 1
    // Only two packets this time. Every pattern header then reads as zero, giving length 1, scale
    // 2 and shuffle 0 as header 0x00 does in the header test. Nothing of the first import remains.
    ASSERT_TRUE(import(dump(image, 2)));
    for (int p = 0; p < 48; ++p) {
        EXPECT_EQ(patterns[p].length, 1) << p;
        EXPECT_EQ(patterns[p].scale, 2) << p;
        EXPECT_EQ(patterns[p].shuffle, 0) << p;
        for (int t = 0; t < 16; ++t)
            for (int row : {AC, BD, CP})
                ASSERT_EQ(patterns[p].steps[t].rows[row], p == 4 && t == 3 && row == BD ? 1 : 0)
                    << "pattern " << p << " step " << t << " row " << row;
    }
}

} // namespace
