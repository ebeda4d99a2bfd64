/*
 * Tests the Pattern record's editing methods and the shared pattern and part clipboards. The
 * length-bound methods act only on steps below the clamped length, and these methods keep the
 * header bytes and step spare bytes. Rows outside the table are ignored. numberedPattern gives
 * every step byte a traceable value, while sameStep and sameHeader compare raw bytes. The
 * clipboards and the process random generator are global, so the fixture resets the clipboards and
 * seeds the generator before each test, then resets the clipboards again after it.
 */
#include "patterns/Clipboards.h"
#include "patterns/Pattern.h"
#include "support/GuardedPattern.h"
#include "util/EngineRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kqv;

namespace {

// Every step byte (spare included) distinct-ish, so moved content is traceable.
Pattern numberedPattern(int length)
{
    // Row bytes are i × 7 + r + 1 and spare bytes 200 + i, so each step differs; the largest, step
    // 31 row 12, is 230. The length is cast to int8_t so that out-of-range lengths can be tested.
    Pattern p;
    p.length = int8_t(length);
    for (int i = 0; i < kMaxPatternSteps; ++i) {
        for (int r = 0; r < kRowCount; ++r)
            p.steps[i].rows[r] = uint8_t(i * 7 + r + 1);
        p.steps[i].spare = uint8_t(200 + i);
    }
    return p;
}

bool sameStep(const PatternStep& a, const PatternStep& b)
{
    return std::memcmp(&a, &b, sizeof(PatternStep)) == 0;
}

bool sameHeader(const Pattern& a, const Pattern& b)
{
    // Compares every header byte, which is everything before steps.
    return std::memcmp(&a, &b, offsetof(Pattern, steps)) == 0;
}

using kqvtest::GuardedPattern;

class PatternTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetClipboards();
        // A fixed seed makes the randomized counts repeat from run to run.
        processRandom().setSeed(12345);
    }
    void TearDown() override { resetClipboards(); }
};

} // namespace

TEST_F(PatternTest, DefaultRecordBytes)
{
    Pattern p;
    // The header bytes are length 16, shuffle 0, scale 2, shuffleOn 0, flam 64 and spare 0, and
    // every step byte is zero.
    uint8_t expected[sizeof(Pattern)] = {16, 0, 2, 0, 64, 0};
    EXPECT_EQ(std::memcmp(&p, expected, sizeof(Pattern)), 0);
    EXPECT_EQ(p.getLength(), 16);
    EXPECT_EQ(p.getShuffle(), 0);
    EXPECT_EQ(p.getScale(), 2);
    EXPECT_FALSE(p.isShuffleOn());
    EXPECT_EQ(p.getFlam(), 64);

    // Rows are addressed by PartId and sit at byte 6 + 14 k + row.
    p.steps[3].rows[CH] = 5;
    // Step 3, row CH at 11: 6 + 42 + 11 = 59.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&p)[6 + 14 * 3 + 11], 5);
    EXPECT_EQ(int(PCFRow), 12);
    EXPECT_EQ(rowOfPart(0), int(BD));
}

TEST_F(PatternTest, GettersHoldHeaderValuesToTheirRanges)
{
    struct Case {
        int length, shuffle, scale, flam;
        int wantLength, wantShuffle, wantScale, wantFlam;
    };
    // The getters clamp length to 1..32, shuffle and flam to 0..127, and scale to 0..3.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, 0, 0},
        {32, 127, 3, 127, 32, 127, 3, 127},
        {0, -1, -2, -128, 1, 0, 0, 0},
        {100, -128, 9, -1, 32, 0, 3, 0},
    };
    for (const Case& c : cases) {
        Pattern p;
        p.length = int8_t(c.length);
        p.shuffle = int8_t(c.shuffle);
        p.scale = int8_t(c.scale);
        p.flam = int8_t(c.flam);
        EXPECT_EQ(p.getLength(), c.wantLength) << c.length;
        EXPECT_EQ(p.getShuffle(), c.wantShuffle) << c.shuffle;
        EXPECT_EQ(p.getScale(), c.wantScale) << c.scale;
        EXPECT_EQ(p.getFlam(), c.wantFlam) << c.flam;
    }
}

TEST_F(PatternTest, RepeatStepsCyclesTheFirstLengthSteps)
{
    for (int length : {5, 3, 1, 32, 0, -1}) {
        SCOPED_TRACE(length);
        const Pattern original = numberedPattern(length);
        Pattern p = original;
        p.repeatSteps();
        EXPECT_TRUE(sameHeader(p, original));
        for (int j = 0; j < kMaxPatternSteps; ++j) {
            // Step j takes step j mod length, so length 32 changes nothing and lengths below 1
            // leave every step as it was.
            const int source = length >= 1 ? j % length : j;
            EXPECT_TRUE(sameStep(p.steps[j], original.steps[source])) << "step " << j;
        }
    }
    // Length 5 puts steps 0 and 1 onto 30 and 31.
    const Pattern original = numberedPattern(5);
    Pattern p = original;
    p.repeatSteps();
    EXPECT_TRUE(sameStep(p.steps[30], original.steps[0]));
    EXPECT_TRUE(sameStep(p.steps[31], original.steps[1]));
}

TEST_F(PatternTest, ShiftRotatesWithinTheLengthOnly)
{
    struct Case {
        int length, n;
        std::vector<int> sources; // source step of each destination below the length
    };
    // A positive n moves content to later steps and wraps modulo the length: for length 4, a shift
    // of 5 acts as 1 and −9 acts as −1.
    const Case cases[] = {
        {4, +1, {3, 0, 1, 2}}, // A B C D -> D A B C
        {4, -1, {1, 2, 3, 0}}, // A B C D -> B C D A
        {4, 5, {3, 0, 1, 2}},  // a shift beyond the length wraps fully
        {4, -9, {1, 2, 3, 0}},
        {1, +1, {0}},
        {1, -1, {0}},
        {0, +1, {}},
        {-1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " n " << c.n);
        const Pattern original = numberedPattern(c.length);

        Pattern whole = original;
        whole.shiftSteps(c.n);
        Pattern row = original;
        row.shiftPart(c.n, SD);

        EXPECT_TRUE(sameHeader(whole, original));
        EXPECT_TRUE(sameHeader(row, original));
        for (int j = 0; j < kMaxPatternSteps; ++j) {
            const bool inLength = j < int(c.sources.size());
            const int source = inLength ? c.sources[j] : j;
            EXPECT_TRUE(sameStep(whole.steps[j], original.steps[source])) << "step " << j;
            for (int r = 0; r < kRowCount; ++r) {
                // shiftPart moves only the SD row; the other rows and the spare byte stay at their
                // step.
                const int rowSource = r == SD ? source : j;
                EXPECT_EQ(row.steps[j].rows[r], original.steps[rowSource].rows[r])
                    << "step " << j << " row " << r;
            }
            EXPECT_EQ(row.steps[j].spare, original.steps[j].spare);
        }
    }
}

TEST_F(PatternTest, ClearAndRandomizeActOnlyBelowTheLength)
{
    const int length = 10;
    const Pattern original = numberedPattern(length);

    Pattern cleared = original;
    cleared.clearPart(HT);
    Pattern randomRow = original;
    randomRow.randomizePart(AC);
    Pattern randomAll = original;
    randomAll.randomizeSteps();

    int ones = 0;
    // randomizePart and randomizeSteps write only 0 or 1, and only below length 10.
    for (int j = 0; j < kMaxPatternSteps; ++j) {
        const bool inLength = j < length;
        for (int r = 0; r < kRowCount; ++r) {
            const uint8_t before = original.steps[j].rows[r];
            EXPECT_EQ(cleared.steps[j].rows[r], (inLength && r == HT) ? 0 : before);
            if (inLength && r == AC)
                EXPECT_LE(randomRow.steps[j].rows[r], 1);
            else
                EXPECT_EQ(randomRow.steps[j].rows[r], before);
            if (inLength) {
                EXPECT_LE(randomAll.steps[j].rows[r], 1);
                ones += randomAll.steps[j].rows[r];
            } else {
                EXPECT_EQ(randomAll.steps[j].rows[r], before);
            }
        }
        for (const Pattern* p : {&cleared, &randomRow, &randomAll})
            EXPECT_EQ(p->steps[j].spare, original.steps[j].spare);
    }
    for (const Pattern* p : {&cleared, &randomRow, &randomAll})
        EXPECT_TRUE(sameHeader(*p, original));
    // 130 draws: both codes show up.
    EXPECT_GT(ones, 20);
    EXPECT_LT(ones, 110);
}

TEST_F(PatternTest, RandomizeDrawsStepByStepRowByRow)
{
    processRandom().setSeed(777);
    Pattern p;
    p.length = 3;
    p.randomizeSteps();
    // Reseeding replays the sequence, so the draws must go step by step and row by row within a
    // step, each taking next() % 2.
    processRandom().setSeed(777);
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < kRowCount; ++r)
            EXPECT_EQ(p.steps[i].rows[r], processRandom().next() % 2) << i << " " << r;
}

TEST_F(PatternTest, ClearStepsKeepsTheHeader)
{
    Pattern p = numberedPattern(7);
    p.shuffle = 40;
    p.scale = 1;
    p.shuffleOn = 1;
    p.flam = 99;
    p.spare = 3;
    const Pattern before = p;
    p.clearSteps();
    EXPECT_TRUE(sameHeader(p, before));
    Pattern empty;
    // All 32 steps, spare bytes included, must match a default Pattern's.
    EXPECT_EQ(std::memcmp(p.steps, empty.steps, sizeof(p.steps)), 0);
}

TEST_F(PatternTest, CopyAndPastePartCoverAll32Steps)
{
    const Pattern source = numberedPattern(4);
    // copyPart works on a const pattern and copies the row from all 32 steps, even though the
    // length is 4.
    source.copyPart(CP);
    for (int k = 0; k < kMaxPatternSteps; ++k)
        EXPECT_EQ(partClipboard[k], source.steps[k].rows[CP]);

    // Pasting into a shorter pattern fills its hidden steps too, in this row only.
    const Pattern original = numberedPattern(2);
    Pattern target = original;
    std::memset(partClipboard, 0, sizeof(partClipboard));
    for (int k = 0; k < kMaxPatternSteps; ++k)
        partClipboard[k] = uint8_t(100 + k);
    target.pastePart(OH);
    for (int k = 0; k < kMaxPatternSteps; ++k)
        for (int r = 0; r < kRowCount; ++r)
            EXPECT_EQ(target.steps[k].rows[r], r == OH ? 100 + k : original.steps[k].rows[r]);
    EXPECT_TRUE(sameHeader(target, original));
}

TEST_F(PatternTest, RowsOutsideTheTableDoNothing)
{
    const Pattern original = numberedPattern(32);
    // 13 is one past PCFRow, the last row.
    for (int row : {-1, 13, 1000, -1000}) {
        SCOPED_TRACE(row);
        Pattern p = original;
        uint8_t clipboardBefore[kMaxPatternSteps];
        std::memcpy(clipboardBefore, partClipboard, sizeof(partClipboard));
        p.clearPart(row);
        p.copyPart(row);
        p.pastePart(row);
        p.shiftPart(1, row);
        p.randomizePart(row);
        EXPECT_EQ(std::memcmp(&p, &original, sizeof(Pattern)), 0);
        // Out-of-range rows also leave partClipboard as it was.
        EXPECT_EQ(std::memcmp(clipboardBefore, partClipboard, sizeof(partClipboard)), 0);
    }
}

TEST_F(PatternTest, BadLengthsNeverReachOutsideTheRecord)
{
    for (int length : {100, 127, 33, -5, -128}) {
        SCOPED_TRACE(length);
        const Pattern original = numberedPattern(length);
        // The guards detect writes beyond the record for lengths up to 127.
        GuardedPattern g(original);
        g.pattern.repeatSteps();
        g.pattern.shiftSteps(1);
        g.pattern.shiftSteps(-1);
        g.pattern.shiftPart(1, BD);
        g.pattern.shiftPart(-1, BD);
        g.pattern.clearPart(SD);
        g.pattern.randomizePart(LT);
        g.pattern.randomizeSteps();
        g.pattern.copyPart(MT);
        g.pattern.pastePart(MT);
        EXPECT_TRUE(g.guardsIntact());
        EXPECT_TRUE(sameHeader(g.pattern, original));
        if (length < 0) { // nothing within a negative length
            EXPECT_EQ(std::memcmp(&g.pattern, &original, sizeof(Pattern)), 0);
        } else { // a long length covers all 32 steps
            for (int j = 0; j < kMaxPatternSteps; ++j)
                for (int r = 0; r < kRowCount; ++r)
                    EXPECT_LE(g.pattern.steps[j].rows[r], 1) << j << " " << r;
        }
        // clearSteps is run under the guards too, for every bad length.
        g.pattern.clearSteps();
        EXPECT_TRUE(g.guardsIntact());
    }
}

TEST_F(PatternTest, ClipboardsStartAsADefaultPatternAndAnEmptyRow)
{
    // A paste before any copy gets a playable default pattern, never length 0.
    const Pattern fresh;
    EXPECT_EQ(std::memcmp(&patternClipboard, &fresh, sizeof(Pattern)), 0);
    for (uint8_t b : partClipboard)
        EXPECT_EQ(b, 0);

    // Pasting the empty part clipboard clears BD in all 32 steps, although the length is 8.
    Pattern p = numberedPattern(8);
    p.pastePart(BD);
    for (int k = 0; k < kMaxPatternSteps; ++k)
        EXPECT_EQ(p.steps[k].rows[BD], 0);

    patternClipboard = numberedPattern(3);
    numberedPattern(3).copyPart(CY);
    // resetClipboards restores both clipboards after a pattern assignment and a part copy.
    resetClipboards();
    EXPECT_EQ(std::memcmp(&patternClipboard, &fresh, sizeof(Pattern)), 0);
    for (uint8_t b : partClipboard)
        EXPECT_EQ(b, 0);
}
