/*
 * Checks that importing a song file's drum chunks fills an engine's patterns as these tests
 * expect. 808 records go to patterns 0 to 31, and 909 records go to 32 to 63 with their instrument
 * bytes moved to other rows; select values, the current pattern and automation follow from them.
 * Each test builds a file from chunk helpers and writes it into the fixture's folder. It then runs
 * one import against a FakeEngine and compares that engine byte by byte with a second FakeEngine
 * that no import touches. The rest cover the chunk walk, truncated chunks and malformed files,
 * which must fail and change nothing.
 */
#include "ImportFileBytes.h"
#include "ImportFileFolder.h"

#include "processor/formats/RebirthSongImport.h"

#include "support/TraceSilencer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

// Engine fields an import writes, under the engine's names.
struct FakeEngine {
    // The constructor fills these with marker bytes. After an import, any byte still equal to the
    // untouched engine's byte was not written.
    Pattern patterns[PatternImportTarget::kPatternCount];
    ParameterSlot parameters[kParameterSlotCount];
    // Per-pattern stored values start at 0.5. A select written as 0.0 for 808 or 1/16 for 909
    // therefore stands out, and the slots on either side of the select range can be checked as
    // still 0.5.
    float patternParameters[PatternImportTarget::kPatternCount][kParameterSlotCount];
    // A fresh table is expected to hold count 0. nothingChanged relies on that, and the select
    // test counts the points that an import in PCF write mode adds here.
    AutomationTable automation;
    // Both start at 0, and nothingChanged treats any other value of current or next pattern as a
    // change.
    int currentPattern = 0;
    int nextPattern = 0;
    int currentStep = 0;
    // Set to PCFRow by one test so that the import records select changes at currentStep.
    int editPart = 0;
    int patternWrite = 1;
    // Defaults on. The one test that turns this off expects only the current parameter values to
    // change, not the stored ones.
    int usePatternParameters = 1;
    int switchPatternImmediately = 1;

    // Every pattern byte and stored value marked, so untouched ones show.
    FakeEngine()
    {
        // Only patterns and patternParameters are set here. parameters and automation are left as
        // their own types build them.
        for (int p = 0; p < PatternImportTarget::kPatternCount; ++p) {
            kqvtest::markEveryByte(patterns[p]);
            for (float& value : patternParameters[p])
                value = 0.5f;
        }
    }

    // Wraps this engine's fields as the target that the import functions write into; each import
    // call asks for it again.
    PatternImportTarget target() { return importTargetOf(*this); }
};

// ImportFileFolder supplies writeFile, missingFile and folder. The fixture adds an engine under
// test and an untouched twin that starts out marked the same way.
class RebirthSongImportTest : public kqvtest::ImportFileFolder {
protected:
    kqvtest::TraceSilencer quiet;
    std::unique_ptr<FakeEngine> engine = std::make_unique<FakeEngine>();
    // Never passed to an import. Tests that replace engine keep this one, so its marked bytes stay
    // the reference for every unchanged check.
    std::unique_ptr<FakeEngine> untouched = std::make_unique<FakeEngine>();

    bool samePattern(int p) const
    {
        // Raw byte comparison of the whole Pattern. It holds only because both engines were built
        // and marked the same way.
        return std::memcmp(&engine->patterns[p], &untouched->patterns[p], sizeof(Pattern)) == 0;
    }
    bool sameStoredValues(int p) const
    {
        return std::memcmp(engine->patternParameters[p], untouched->patternParameters[p],
                           sizeof engine->patternParameters[p]) == 0;
    }
    // The failure check: all patterns and stored values are byte-equal, current and next pattern
    // are still 0, and no automation point exists. Current parameter values are not compared.
    bool nothingChanged() const
    {
        return std::memcmp(engine->patterns, untouched->patterns, sizeof engine->patterns) == 0 &&
               std::memcmp(engine->patternParameters, untouched->patternParameters,
                           sizeof engine->patternParameters) == 0 &&
               engine->currentPattern == 0 && engine->nextPattern == 0 && engine->automation.count == 0;
    }
};

TEST_F(RebirthSongImportTest, Imports808PatternsIntoPatterns0To31WithTheirRowsUnchanged)
{
    std::vector<Record> records = numberedRecords();
    // Record 0 is rebuilt from a default Record with BD hits on steps 0, 4, 8 and 12. The test
    // expects a 16-step pattern from it.
    Record& first = records[0];
    first = Record{};
    for (int s : {0, 4, 8, 12})
        first.steps[s][BD] = 1;
    // The 808 chunk's select byte is 5, and the test expects it as both current and next pattern.
    const std::string path = writeFile("a.rbs", song({drums808(5, records)}));

    ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));

    EXPECT_EQ(engine->patterns[0].length, 16);
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(engine->patterns[0].steps[s].rows[BD], s % 4 == 0 ? 1 : 0) << s;
        EXPECT_EQ(engine->patterns[0].steps[s].rows[PCFRow], 0) << s;
    }
    for (int i = 0; i < kRebirthPatternRecords; ++i) {
        const Pattern& p = engine->patterns[i];
        const Record& r = records[size_t(i)];
        ASSERT_EQ(p.length, r.length) << i;
        EXPECT_EQ(p.shuffleOn, r.shuffleSwitch) << i;
        EXPECT_EQ(p.shuffle, kSongShuffle) << i;
        EXPECT_EQ(p.scale, 3);
        EXPECT_EQ(p.flam, 99);
        for (int s = 0; s < kMaxPatternSteps; ++s) {
            const PatternStep& step = p.steps[s];
            for (int row = 0; row < kRowCount; ++row) {
                // Steps at or past the record's length keep the 0x66 marker, so the import writes
                // only steps below length. Within that range each row is copied as it stands,
                // except PCFRow, which is cleared to 0.
                const int expected = s >= r.length ? 0x66 : (row == PCFRow ? 0 : r.steps[s][row]);
                ASSERT_EQ(step.rows[row], expected) << "pattern " << i << " step " << s << " row " << row;
            }
            // spare, scale and flam keep their marked values 0x77, 3 and 99, so the 808 import
            // never writes them.
            EXPECT_EQ(step.spare, 0x77);
        }
        for (int part = 0; part < kPartCount; ++part)
            EXPECT_EQ(engine->patternParameters[i][kBDselect + part], 0.0f) << i;
        EXPECT_EQ(engine->patternParameters[i][kBDselect - 1], 0.5f);
        EXPECT_EQ(engine->patternParameters[i][kCHselect + 1], 0.5f);
    }
    for (int p = 32; p < PatternImportTarget::kPatternCount; ++p)
        ASSERT_TRUE(samePattern(p) && sameStoredValues(p)) << p;
    // The current value of a select is set to 0.0 as well, not only the stored values.
    EXPECT_EQ(engine->parameters[kCPselect].value, 0.0f);
    EXPECT_EQ(engine->currentPattern, 5);
    EXPECT_EQ(engine->nextPattern, 5);
    // With the default edit part no automation point is written.
    EXPECT_EQ(engine->automation.count, 0);
}

TEST_F(RebirthSongImportTest, Imports909PatternsIntoPatterns32To63WithRemappedRows)
{
    std::vector<Record> records = numberedRecords();
    records[0].length = 16;
    // Step 0 of record 0: every instrument byte distinct.
    for (int b = 0; b < kRebirthStepBytes; ++b)
        records[0].steps[0][b] = uint8_t(0x10 + b);
    // Step 1: a 3 in every byte, which plays as code 1 with the flam flag
    // everywhere but in the accent row.
    std::memset(records[0].steps[1], 3, kRebirthStepBytes);
    // Step 2: closed hi-hat 1 and crash 2.
    std::memset(records[0].steps[2], 0, kRebirthStepBytes);
    // Byte 8 is 1, byte 10 is 2 and the rest are 0. By rowOfByte they land in CH and CB, which the
    // checks below expect.
    records[0].steps[2][8] = 1;
    records[0].steps[2][10] = 2;
    // The file also carries an 808 chunk with select 0. The 909 import must leave patterns 0 to 31
    // marked despite it.
    const std::string path = writeFile("a.rbs", song({drums808(0, numberedRecords()), drums909(37, records)}));

    ASSERT_TRUE(importRebirth909Patterns(engine->target(), path.c_str()));

    const PatternStep* steps = engine->patterns[32].steps;
    const int rowOfByte[kRebirthStepBytes] = {AC, BD, SD, LT, MT, HT, RS, CP, CH, OH, CB, CY};
    for (int b = 0; b < kRebirthStepBytes; ++b) {
        EXPECT_EQ(steps[0].rows[rowOfByte[b]], 0x10 + b) << b;
        // A 3 stays 3 in the accent row (byte 0) and becomes 5 in every other row.
        EXPECT_EQ(steps[1].rows[rowOfByte[b]], b == 0 ? 3 : 5) << b;
    }
    EXPECT_EQ(steps[2].rows[CH], 1);
    EXPECT_EQ(steps[2].rows[CB], 2);
    // OH and CY receive nothing from step 2.
    EXPECT_EQ(steps[2].rows[OH] + steps[2].rows[CY], 0);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(steps[s].rows[PCFRow], 0);

    for (int n = 0; n < kRebirthPatternRecords; ++n) {
        const Pattern& p = engine->patterns[32 + n];
        // Record 0 was set to 16 steps. For the others the test expects the helper's records to
        // give length n % 16 + 1 and a switch of n & 1.
        EXPECT_EQ(p.length, n == 0 ? 16 : n % 16 + 1) << n;
        EXPECT_EQ(p.shuffleOn, n & 1) << n;
        EXPECT_EQ(p.shuffle, kSongShuffle) << n;
        for (int part = 0; part < kPartCount; ++part)
            EXPECT_EQ(engine->patternParameters[32 + n][kBDselect + part], 1.0f / 16.0f) << n;
    }
    // Spot checks on the first and last records: byte 8 lands in CH and byte 11 in CY.
    EXPECT_EQ(engine->patterns[33].steps[0].rows[CH], records[1].steps[0][8]);
    EXPECT_EQ(engine->patterns[63].steps[0].rows[CY], records[31].steps[0][11]);
    for (int p = 0; p < PatternImportTarget::kPatternCount; ++p)
        ASSERT_TRUE((p >= 32 && p < 64) || (samePattern(p) && sameStoredValues(p))) << p;
    // Select byte 37 is folded with & 31 and offset by 32, giving 32 + 5 = 37.
    EXPECT_EQ(engine->currentPattern, 32 + (37 & 31));
    EXPECT_EQ(engine->nextPattern, 32 + (37 & 31));
    EXPECT_EQ(engine->parameters[kBDselect].value, 1.0f / 16.0f);
}

TEST_F(RebirthSongImportTest, RecordLengthShuffleSwitchAndSongShuffleAreHeldToThePattern)
{
    struct Case {
        uint8_t length;
        uint8_t shuffleSwitch;
        uint8_t songShuffle;
        int expectedLength;
        int expectedShuffleOn;
        int expectedShuffle;
        int stepsWritten; // steps 0..15 from the record, the rest empty
    };
    // Traces: length 0 gives a one-step pattern with no step written. Length 20 keeps 20 steps,
    // with steps 16 to 19 zeroed because a record holds 16. Lengths 40 and 255 are held to 32. Any
    // nonzero switch reads as 1, and a song shuffle of 128 or 255 is held to 127.
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 0},          // length 0: a pattern of one step, no step copied
        {1, 1, 127, 1, 1, 127, 1},
        {16, 1, 1, 16, 1, 1, 16},
        {20, 2, 128, 20, 1, 127, 20},   // beyond the record's 16 steps: empty steps
        {40, 255, 255, 32, 1, 127, 32},
        {255, 0, 64, 32, 0, 64, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.length));
        // A fresh engine per case, so one case's writes cannot satisfy the next one's checks.
        engine = std::make_unique<FakeEngine>();
        std::vector<Record> records(kRebirthPatternRecords);
        // The case in record 31, the last one in the chunk, and in record 0.
        for (int i : {0, 31}) {
            records[size_t(i)].length = c.length;
            records[size_t(i)].shuffleSwitch = c.shuffleSwitch;
            // Every step byte is 2. Copied steps therefore show 2 in SD, padded steps 0, and
            // unwritten steps the 0x66 marker.
            std::memset(records[size_t(i)].steps, 2, sizeof records[size_t(i)].steps);
        }
        const std::string path = writeFile("a.rbs", song({drums808(0, records)}, c.songShuffle));
        ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
        for (int i : {0, 31}) {
            const Pattern& p = engine->patterns[i];
            EXPECT_EQ(p.length, c.expectedLength);
            EXPECT_EQ(p.shuffleOn, c.expectedShuffleOn);
            EXPECT_EQ(p.shuffle, c.expectedShuffle);
            for (int s = 0; s < kMaxPatternSteps; ++s) {
                // For length 20, steps 0 to 15 expect 2, steps 16 to 19 expect 0, and steps 20 to
                // 31 expect 0x66.
                const int expected = s < std::min(c.stepsWritten, 16) ? 2 : (s < c.stepsWritten ? 0 : 0x66);
                ASSERT_EQ(p.steps[s].rows[SD], expected) << "pattern " << i << " step " << s;
                // PCFRow is cleared on every written step, the zeroed padding steps included.
                ASSERT_EQ(p.steps[s].rows[PCFRow], s < c.stepsWritten ? 0 : 0x66) << s;
            }
        }
    }
}

// Only the song settings of the file's own container carry the amount; a
// song without them, or with settings too short to hold it, leaves every
// pattern's amount as it was (the switch still comes from the records).
TEST_F(RebirthSongImportTest, ShuffleAmountComesOnlyFromTheSongsSettings)
{
    const std::vector<Record> records = numberedRecords();
    // Three songs: one with a HEAD chunk but no settings, one whose settings sit inside a DEVL
    // container rather than at the top, and one whose settings are cut to 14 bytes.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"no song settings", container("RB40", {chunk("HEAD", Bytes(256, 1)), drums808(0, records)})},
        {"settings inside a device container",
         container("RB40", {container("DEVL", {songSettings(kSongShuffle), drums808(0, records)})})},
        {"settings too short", container("RB40", {songSettings(kSongShuffle, 14), drums808(0, records)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine = std::make_unique<FakeEngine>();
        const std::string path = writeFile("a.rbs", c.file);
        ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
        for (int i = 0; i < kRebirthPatternRecords; ++i) {
            EXPECT_EQ(engine->patterns[i].shuffle, untouched->patterns[i].shuffle) << i;
            // The switch still comes from the records, odd records giving 1.
            EXPECT_EQ(engine->patterns[i].shuffleOn, i & 1) << i;
        }
    }
}

TEST_F(RebirthSongImportTest, SelectByteOfThe808ChunkIsHeldToThePatternRange)
{
    const std::string path = writeFile("a.rbs", song({drums808(200, numberedRecords())}));
    ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
    // A select byte of 200 is held to 127.
    EXPECT_EQ(engine->currentPattern, 127);
    EXPECT_EQ(engine->nextPattern, 127);
}

TEST_F(RebirthSongImportTest, ModelSelectsGoThroughTheParameterSetterRule)
{
    const std::string path = writeFile("a.rbs", song({drums808(3, numberedRecords())}));

    // PCF row in write mode: every changed select is recorded at the step.
    engine->editPart = PCFRow;
    engine->currentStep = 6;
    // Pattern 4's SD slot already holds the 808 value 0.0, so that one select writes no point. The
    // count is therefore 32 patterns times kPartCount selects, minus one.
    engine->patternParameters[4][kSDselect] = 0.0f; // already 808: no point
    ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
    EXPECT_EQ(engine->automation.count, 32 * kPartCount - 1);
    EXPECT_EQ(engine->automation.lookup(kBDselect, 4, 6), 0.0f);
    // The test reads -1.0 from lookup as no point stored.
    EXPECT_EQ(engine->automation.lookup(kSDselect, 4, 6), -1.0f);
    // Points are written for each imported pattern up to 31, all at the current step 6.
    EXPECT_EQ(engine->automation.lookup(kCHselect, 31, 6), 0.0f);

    // Per-pattern values off: only the current values change.
    engine = std::make_unique<FakeEngine>();
    engine->usePatternParameters = 0;
    engine->parameters[kBDselect].value = 0.75f;
    ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
    // The current value 0.75 is overwritten with 0.0, while the stored values stay at their 0.5
    // start.
    EXPECT_EQ(engine->parameters[kBDselect].value, 0.0f);
    EXPECT_TRUE(sameStoredValues(0) && sameStoredValues(31));
    EXPECT_EQ(engine->automation.count, 0);
}

TEST_F(RebirthSongImportTest, ASongWithout909ChunkImports808OnlyAndLeavesPatterns32To63)
{
    const std::string path = writeFile("a.rbs", song({drums808(2, numberedRecords())}));
    EXPECT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
    // With no 909 chunk the 909 import fails. The failure leaves patterns 32 to 63 and the earlier
    // 808 result in place.
    EXPECT_FALSE(importRebirth909Patterns(engine->target(), path.c_str()));
    for (int p = 32; p < 64; ++p)
        ASSERT_TRUE(samePattern(p) && sameStoredValues(p)) << p;
    EXPECT_EQ(engine->currentPattern, 2);
}

TEST_F(RebirthSongImportTest, ChunkWalkFollowsPadBytesNestingAndTheLastDrumChunk)
{
    // Two record sets that differ only in record 0's length, 3 in the early set and 7 in the late
    // set.
    std::vector<Record> early(kRebirthPatternRecords), late(kRebirthPatternRecords);
    early[0].length = 3;
    late[0].length = 7;
    // Odd-length chunks with their pad bytes at every level, the drum chunks
    // two containers deep, and a second 808 chunk that replaces the first.
    const Bytes file = container(
        "RB40", {chunk("ODD ", Bytes(3, 0xEE)), drums808(0, early),
                 container("DEVL", {chunk("X   ", Bytes(1, 0xF0)),
                                    container("DEEP", {chunk("Y   ", Bytes(5, 1)), drums808(9, late)})}),
                 chunk("303 ", Bytes(77, 0x33))});
    const std::string path = writeFile("a.rbs", file);

    kqvtest::TraceCapture capture;
    ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
    // The later, deeper 808 chunk wins, giving length 7 and select 9.
    EXPECT_EQ(engine->patterns[0].length, 7);
    EXPECT_EQ(engine->currentPattern, 9);
    // The first trace line reports the outer container at file offset 0, with a size equal to the
    // file length minus 8.
    EXPECT_NE(capture.text.find("KQV: RB Import: fo: 0 id: 1128354848 size: " + std::to_string(file.size() - 8) + "\n"),
              std::string::npos);
    // The walk also logs the 303 chunk it passes, even though only drums are imported.
    EXPECT_NE(capture.text.find("303 chunk, found303 = 1,  sizeof(rbs303_t) = 1097\n"), std::string::npos);
    EXPECT_NE(capture.text.find("808 chunk\n"), std::string::npos);
}

TEST_F(RebirthSongImportTest, WalkStoresWhatFitsInTheChunkBuffers)
{
    // Three 303 chunks of 1500, 10 and 1097 bytes and an 8000-byte 808 chunk. Last comes a 909
    // chunk whose header claims 0x7FFFFFF0 bytes though only 6240 follow.
    const Bytes file = container("RB40", {chunk("303 ", Bytes(1500, 0x31)), chunk("303 ", Bytes(10, 0x32)),
                                          chunk("303 ", Bytes(1097, 0x33)), chunk("808 ", Bytes(8000, 0x08)),
                                          chunk("909 ", Bytes(6240, 0x09), 0x7FFFFFF0u)});
    const std::string path = writeFile("a.rbs", file);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    auto chunks = std::make_unique<RebirthChunks>();
    // Called directly with the file length, bypassing the import functions; 1 is expected here.
    EXPECT_EQ(readRebirthChunks(f, long(file.size()), *chunks), 1);
    std::fclose(f);
    EXPECT_EQ(chunks->found303, 3);
    // The oversized 303 chunk is stored clipped to kRebirth303RecordSize. The 10-byte one keeps
    // its own size and its last byte.
    EXPECT_EQ(chunks->bassLineSizes[0], kRebirth303RecordSize);
    EXPECT_EQ(chunks->bassLineSizes[1], 10);
    EXPECT_EQ(chunks->bassLines[1].bytes[9], 0x32);
    EXPECT_EQ(chunks->found808, 1);
    // The 8000-byte 808 chunk is clipped to kRebirthDrumChunkSize.
    EXPECT_EQ(chunks->drums808Size, kRebirthDrumChunkSize);
    // A length past the file: the bytes that are there.
    EXPECT_EQ(chunks->found909, 1);
    EXPECT_EQ(chunks->drums909Size, 6240);
}

TEST_F(RebirthSongImportTest, TruncatedDrumChunkImportsItsWholeRecordsOnly)
{
    // The file ends inside record 10: records 0..9 are whole.
    const Bytes body = drumBody(kRebirth808RecordOffset, 1, numberedRecords());
    // The outer container's length and the 808 header both count the full body, but only part of
    // the body follows. The reader has to go by the bytes actually present.
    const Bytes cut = concat({chunk("CAT ", Bytes{'R', 'B', '4', '0'}, uint32_t(4 + 8 + body.size())),
                             chunk("808 ", Bytes(body.begin(), body.begin() + 30 + 194 * 10 + 100), uint32_t(body.size()),
                                   false)});
    const std::string path = writeFile("a.rbs", cut);
    ASSERT_TRUE(importRebirth808Patterns(engine->target(), path.c_str()));
    const std::vector<Record> records = numberedRecords();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(engine->patterns[i].length, records[size_t(i)].length) << i;
    // The partly present record and all later ones leave patterns 10 to 31 marked.
    for (int i = 10; i < 32; ++i)
        ASSERT_TRUE(samePattern(i) && sameStoredValues(i)) << i;
}

// Files that must neither crash nor change anything, each read quickly.
TEST_F(RebirthSongImportTest, HostileFilesFailWithoutChangingAnything)
{
    const Bytes record0 = drumBody(kRebirth808RecordOffset, 0, {});
    Bytes nested;
    // 10000 container headers, each claiming 0x7FFFFFFF bytes and each opened inside the last.
    for (int i = 0; i < 10000; ++i) {
        const Bytes head = {'C', 'A', 'T', ' ', 0x7F, 0xFF, 0xFF, 0xFF, 'D', 'E', 'E', 'P'};
        nested.insert(nested.end(), head.begin(), head.end());
    }
    // 4,000,000 zero bytes, which the case below names 500000 empty chunks.
    Bytes zeroChunks(4000000, 0);
    Bytes junk(50000);
    // Pseudo-random bytes from a fixed formula, the same on every run.
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = uint8_t((i * 2654435761u) >> 13);
    // A JUNK chunk with length field 0xFFFFFFF8, followed by a drum body; both imports must still
    // fail.
    Bytes backwards = chunk("JUNK", Bytes(16, 0), 0xFFFFFFF8u);
    backwards.insert(backwards.end(), record0.begin(), record0.end());

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short header", {'C', 'A', 'T', ' ', 0, 0, 0}},
        {"808 too short for a record", container("RB40", {chunk("808 ", Bytes(223, 1))})},
        {"808 header only at the end", Bytes{'8', '0', '8', ' ', 0, 0, 0x18, 0x5E}},
        {"chunk length FFFFFFF8", backwards},
        {"container length below its type", concat({chunk("CAT ", {}, 2u), chunk("808 ", Bytes(20, 0))})},
        {"808 cut short by its container",
         container("RB40", {drums808(0, numberedRecords())}, uint32_t(4 + 8 + 200))},
        {"10000 nested containers", nested},
        {"500000 empty chunks", zeroChunks},
        {"junk", junk},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g', '\n'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<FakeEngine>();
        const std::string path = writeFile("hostile.rbs", c.bytes);
        const auto start = std::chrono::steady_clock::now();
        const bool imported808 = importRebirth808Patterns(engine->target(), path.c_str());
        const bool imported909 = importRebirth909Patterns(engine->target(), path.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A hostile file takes milliseconds; the bound only catches a walk
        // that hangs or grows without limit, also on a loaded machine.
        EXPECT_LT(seconds, 10.0);
        // Every case must fail both imports and leave the engine as nothingChanged expects.
        EXPECT_FALSE(imported808);
        EXPECT_FALSE(imported909);
        EXPECT_TRUE(nothingChanged());
    }
    // A missing file, a null path and a path to a folder must fail as well, still without changes.
    EXPECT_FALSE(importRebirth808Patterns(engine->target(), missingFile().c_str()));
    EXPECT_FALSE(importRebirth909Patterns(engine->target(), nullptr));
    EXPECT_FALSE(importRebirth808Patterns(engine->target(), folder.string().c_str()));
    EXPECT_TRUE(nothingChanged());
}

} // namespace
