/*
 * Drives the engine only through handleCommand and checks the pattern, automation, selection and
 * playback state that results. Most commands run from one table: each case resets the clipboards,
 * builds a fresh engine, applies an optional setup, sends its {command, value} pairs in order and
 * runs its checks. Snapshot keeps the raw bytes of the patterns and automation along with the
 * editing fields and tempo, so a test can assert that a command changed nothing at all. The
 * audition and live-hit cases call renderOneSample, because those commands only queue a note that
 * the next render plays.
 */
#include "synth/EngineFixture.h"

#include "patterns/Clipboards.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace kqv;

namespace {

// Renders one sample: plays whatever the commands queued for the audio
// thread. The clock is placed where no step starts during that sample.
void renderOneSample(Synth808& engine)
{
    engine.stepSampleCounter = 100;
    float l = 0, r = 0;
    OutputPair pairs[kOutputPairCount];
    pairs[0].left = &l;
    pairs[0].right = &r;
    // Only pair 0 gets buffers. The call has the same form as the fixture's single-sample
    // triggerSamples loop, so lastTriggeredStep afterwards shows what this one sample triggered.
    engine.render(pairs, 2, 1);
}

// The byte images include spare fields and padding, so any write at all, and not only a write to a
// named member, makes two snapshots differ.
struct Snapshot {
    std::vector<uint8_t> patterns;
    std::vector<uint8_t> automation;
    std::vector<int> fields;
    double tempo;
};

Snapshot snapshotOf(const Synth808& e)
{
    Snapshot s;
    // patterns is used here as an array, so sizeof covers every pattern the engine holds, not just
    // the current one.
    const auto* p = reinterpret_cast<const uint8_t*>(e.patterns);
    s.patterns.assign(p, p + sizeof e.patterns);
    const auto* a = reinterpret_cast<const uint8_t*>(&e.automation);
    s.automation.assign(a, a + sizeof e.automation);
    // The order does not matter as long as every snapshot uses the same one, since operator==
    // compares the vectors element by element.
    s.fields = {e.currentPattern, e.nextPattern, e.currentStep,   e.patternWrite, e.lengthEditMode,
                e.editPart,       e.stepPageOffset, e.flamEditMode, e.running};
    s.tempo = e.tempo;
    return s;
}

bool operator==(const Snapshot& a, const Snapshot& b)
{
    // Tempo is compared exactly, so a command that rounds or recomputes the tempo would count as a
    // change.
    return a.patterns == b.patterns && a.automation == b.automation && a.fields == b.fields && a.tempo == b.tempo;
}

class EditCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clipboards are reset before the engine is built, so a copy made by an earlier test
        // cannot feed a paste in this one.
        resetClipboards();
        engine = std::make_unique<Synth808>();
    }
    // This returns a reference to the engine's own pattern, so writes through it change the engine
    // directly.
    Pattern& current() { return engine->getCurrentPattern(); }

    kqvtest::TraceSilencer quiet;
    std::unique_ptr<Synth808> engine;
};

// setUp may be nullptr and the loop checks for that. commands run in the listed order, which the
// toggle cases depend on, for example two page presses giving 0 again.
struct CommandCase {
    const char* name;
    std::function<void(Synth808&)> setUp;
    std::vector<std::pair<int, int>> commands; // {command, value}
    std::function<void(const Synth808&)> expect;
};

TEST_F(EditCommands, CommandTable)
{
    // Reads one row across every step of the current pattern, including steps past its length, so
    // checks can see what a command left beyond the length.
    auto steps = [](const Synth808& e, int row) {
        std::vector<int> v;
        for (const PatternStep& s : e.patterns[e.currentPattern].steps)
            v.push_back(s.rows[row]);
        return v;
    };
    // Value commands clamp rather than reject. Command 30 turns 0 into length 1 and 40 into 32.
    // Command 31 turns 200 into pattern 127 and sets nextPattern as well. Command 32 turns 300
    // into shuffle 127, and command 37 turns 9 into scale 3. The step commands also clamp: 57 at
    // pattern 0 and 59 at length 1 stay put. A bad starting value is pulled into range first, so
    // length 100 minus one gives 32, and length -4 plus one gives 1.
    const std::vector<CommandCase> cases = {
        {"page toggles", nullptr, {{29, -1}}, [](const Synth808& e) { EXPECT_EQ(e.stepPageOffset, 16); }},
        {"page toggles back", nullptr, {{29, -1}, {29, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.stepPageOffset, 0); }},
        {"length clamped up", nullptr, {{30, 0}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 1); }},
        {"length clamped down", nullptr, {{30, 40}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 32); }},
        {"set pattern", nullptr, {{31, 200}},
         [](const Synth808& e) { EXPECT_EQ(e.currentPattern, 127); EXPECT_EQ(e.nextPattern, 127); }},
        {"set pattern below", [](Synth808& e) { e.selectPattern(9); }, {{31, -3}},
         [](const Synth808& e) { EXPECT_EQ(e.currentPattern, 0); EXPECT_EQ(e.nextPattern, 0); }},
        {"shuffle", nullptr, {{32, 300}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].shuffle, 127); }},
        {"shuffle below", nullptr, {{32, -1}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].shuffle, 0); }},
        {"flam", nullptr, {{33, 1000}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].flam, 127); }},
        {"flam value", nullptr, {{33, 20}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].flam, 20); }},
        {"scale", nullptr, {{37, 9}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].scale, 3); }},
        {"scale below", nullptr, {{37, -2}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].scale, 0); }},
        {"shuffle switch", nullptr, {{34, -1}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].shuffleOn, 1); }},
        {"shuffle switch twice", nullptr, {{34, -1}, {34, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].shuffleOn, 0); }},
        {"flam edit switch", nullptr, {{35, -1}}, [](const Synth808& e) { EXPECT_EQ(e.flamEditMode, 1); }},
        {"write switch", nullptr, {{38, -1}}, [](const Synth808& e) { EXPECT_EQ(e.patternWrite, 0); }},
        {"write switch twice", nullptr, {{38, -1}, {38, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patternWrite, 1); }},
        {"pattern down at 0", nullptr, {{57, -1}}, [](const Synth808& e) { EXPECT_EQ(e.currentPattern, 0); }},
        {"pattern up at 127", [](Synth808& e) { e.selectPattern(127); }, {{58, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.currentPattern, 127); EXPECT_EQ(e.nextPattern, 127); }},
        {"pattern down", [](Synth808& e) { e.selectPattern(10); }, {{57, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.currentPattern, 9); EXPECT_EQ(e.nextPattern, 9); }},
        {"pattern up from outside the range", [](Synth808& e) { e.currentPattern = INT_MAX; }, {{58, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.currentPattern, 127); }},
        {"length down at 1", [](Synth808& e) { e.patterns[0].length = 1; }, {{59, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 1); }},
        {"length down", nullptr, {{59, -1}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 15); }},
        {"length down from a bad length", [](Synth808& e) { e.patterns[0].length = 100; }, {{59, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 32); }},
        {"length up at 32", [](Synth808& e) { e.patterns[0].length = 32; }, {{60, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 32); }},
        {"length up from negative", [](Synth808& e) { e.patterns[0].length = -4; }, {{60, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 1); }},
        {"length up", nullptr, {{60, -1}}, [](const Synth808& e) { EXPECT_EQ(e.patterns[0].length, 17); }},
        {"tempo down", nullptr, {{61, -1}},
         [](const Synth808& e) {
             // One press of 61 lowers the default 120 BPM by one. samplesPerStep is recomputed at
             // once as the sample rate over steps per second, four steps per beat: 44100 / (119 /
             // 60 × 4) ≈ 5558.8.
             EXPECT_EQ(e.tempo, 119.0);
             EXPECT_DOUBLE_EQ(e.samplesPerStep, 44100.0 / (119.0 / 60.0 * 4.0));
         }},
        {"tempo up", nullptr, {{62, -1}, {62, -1}},
         [](const Synth808& e) {
             // Two presses of 62 give 122 BPM: 44100 / (122 / 60 × 4) ≈ 5422.1.
             EXPECT_EQ(e.tempo, 122.0);
             EXPECT_DOUBLE_EQ(e.samplesPerStep, 44100.0 / (122.0 / 60.0 * 4.0));
         }},
        {"tempo down at 1 BPM", [](Synth808& e) { e.setTempo(1.0); }, {{61, -1}},
         [](const Synth808& e) {
             // At the 1 BPM floor the down command leaves the tempo alone. samplesPerStep must
             // stay finite and positive; 44100 / (1 / 60 × 4) = 661500.
             EXPECT_EQ(e.tempo, 1.0);
             EXPECT_TRUE(std::isfinite(e.samplesPerStep) && e.samplesPerStep > 0.0);
         }},
        {"tempo up at 999 BPM", [](Synth808& e) { e.setTempo(999.0); }, {{62, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.tempo, 999.0); }},
        {"shift pattern right",
         [](Synth808& e) { e.patterns[0].steps[0].rows[BD] = 1; e.patterns[0].steps[15].rows[SD] = 2; },
         {{45, -1}},
         [&](const Synth808& e) {
             // Shift right moves every row one step later inside the 16-step length. The SD hit at
             // step 15 comes round to step 0, and the old BD hit at step 0 leaves it for step 1.
             EXPECT_EQ(e.patterns[0].steps[1].rows[BD], 1);
             EXPECT_EQ(e.patterns[0].steps[0].rows[SD], 2); // wraps within the length
             EXPECT_EQ(e.patterns[0].steps[0].rows[BD], 0);
         }},
        {"shift pattern left", [](Synth808& e) { e.patterns[0].steps[0].rows[BD] = 1; }, {{44, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].steps[15].rows[BD], 1); }},
        {"repeat steps",
         [](Synth808& e) {
             // With length 4, repeat copies the first four steps over all 32. The CH hit at step 1
             // then also appears at 5, 9, … 29, and every other step stays 0.
             e.patterns[0].length = 4;
             e.patterns[0].steps[1].rows[CH] = 1;
         },
         {{47, -1}},
         [&](const Synth808& e) {
             const std::vector<int> ch = steps(e, CH);
             for (int s = 0; s < 32; ++s)
                 EXPECT_EQ(ch[size_t(s)], s % 4 == 1 ? 1 : 0) << s;
         }},
        {"clear part within the length",
         [](Synth808& e) {
             // Clear part zeroes only the edit part's row and only within the 16-step length. SD
             // keeps its 1 in steps 16 to 31, and BD keeps it everywhere.
             e.editPart = SD;
             for (PatternStep& s : e.patterns[0].steps)
                 s.rows[SD] = s.rows[BD] = 1;
         },
         {{48, -1}},
         [&](const Synth808& e) {
             const std::vector<int> sd = steps(e, SD), bd = steps(e, BD);
             for (int s = 0; s < 32; ++s) {
                 EXPECT_EQ(sd[size_t(s)], s < 16 ? 0 : 1) << s;
                 EXPECT_EQ(bd[size_t(s)], 1) << s;
             }
         }},
        {"shift part right moves only the edited row",
         [](Synth808& e) {
             // CP is the edit part, so only the CP byte at step 3 moves to step 4. The BD byte at
             // step 3 sharing that step stays.
             e.editPart = CP;
             e.patterns[0].steps[3].rows[CP] = 2;
             e.patterns[0].steps[3].rows[BD] = 1;
         },
         {{52, -1}},
         [](const Synth808& e) {
             EXPECT_EQ(e.patterns[0].steps[4].rows[CP], 2);
             EXPECT_EQ(e.patterns[0].steps[3].rows[CP], 0);
             EXPECT_EQ(e.patterns[0].steps[3].rows[BD], 1);
         }},
        {"shift part left", [](Synth808& e) { e.editPart = CP; e.patterns[0].steps[0].rows[CP] = 2; }, {{51, -1}},
         [](const Synth808& e) { EXPECT_EQ(e.patterns[0].steps[15].rows[CP], 2); }},
        {"randomize part touches only the row within the length",
         [](Synth808& e) { e.editPart = HT; e.patterns[0].length = 8; },
         {{53, -1}},
         [&](const Synth808& e) {
             // With HT selected and length 8, randomize part may write only 0 or 1, and only into
             // HT's steps 0 to 7. Every other byte of a pattern that started empty stays 0, and
             // the length stays 8.
             const Pattern& p = e.patterns[0];
             for (int s = 0; s < 32; ++s)
                 for (int row = 0; row < kRowCount; ++row) {
                     const int b = p.steps[s].rows[row];
                     if (row == HT && s < 8)
                         EXPECT_TRUE(b == 0 || b == 1);
                     else
                         EXPECT_EQ(b, 0) << s << " " << row;
                 }
             EXPECT_EQ(p.length, 8);
         }},
        {"randomize pattern keeps the header",
         [](Synth808& e) { e.patterns[0].shuffle = 33; e.patterns[0].flam = 12; },
         {{46, -1}},
         [](const Synth808& e) {
             // Randomize pattern leaves shuffle, flam and length as they were. Steps inside the
             // 16-step length hold at most 1, and steps past it stay 0.
             const Pattern& p = e.patterns[0];
             EXPECT_EQ(p.shuffle, 33);
             EXPECT_EQ(p.flam, 12);
             EXPECT_EQ(p.length, 16);
             for (int s = 0; s < 32; ++s)
                 for (int row = 0; row < kRowCount; ++row)
                     EXPECT_LE(p.steps[s].rows[row], s < 16 ? 1 : 0);
         }},
    };
    // Each case builds its own engine rather than using the fixture's, so no case sees another's
    // state.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetClipboards();
        auto e = std::make_unique<Synth808>();
        if (c.setUp)
            c.setUp(*e);
        for (const auto& [command, value] : c.commands)
            e->handleCommand(command, value);
        c.expect(*e);
    }
}

TEST_F(EditCommands, StepButtonsCycleCodesKeepHighBitsAndToggleFlams)
{
    struct Case {
        uint8_t start;
        int flamEdit;
        std::vector<int> afterEachPress;
    };
    // The low two bits cycle 0, 1, 2, 0 and every higher bit is kept. 0xF9 has low bits 1, so it
    // becomes 0xFA and then 0xF8. In flam edit mode the press flips only the value-4 bit: 1 → 5 →
    // 1 and 0x82 → 0x86.
    const Case cases[] = {
        {0, 0, {1, 2, 0}},
        {5, 0, {6, 4}},          // on with flam: the flag stays
        {3, 0, {0}},             // an invalid code starts over
        {0xF9, 0, {0xFA, 0xF8}}, // bits 2 to 7 stay
        {1, 1, {5, 1}},          // flam edit flips bit 2 only
        {0x82, 1, {0x86}},
    };
    // The fixture's engine is shared by all the cases. Each case sets editPart, flamEditMode and
    // the start byte itself, so whatever the earlier presses left does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.start));
        engine->editPart = OH;
        engine->flamEditMode = c.flamEdit;
        current().steps[6].rows[OH] = c.start;
        for (int expected : c.afterEachPress) {
            engine->handleCommand(6, -1);
            EXPECT_EQ(current().steps[6].rows[OH], expected);
        }
        // The neighbouring CH byte at the same step stays 0, which shows that a press touches only
        // the edit part's row.
        EXPECT_EQ(current().steps[6].rows[CH], 0);
    }
}

TEST_F(EditCommands, StepButtonModes)
{
    // Second page, filter-effect row, stopped: the pressed step becomes the
    // current one so automation lands on it.
    engine->handleCommand(29, -1);
    engine->editPart = PCFRow;
    // The page offset is now 16, so button 3 writes step 19.
    engine->handleCommand(3, -1);
    EXPECT_EQ(current().steps[19].rows[PCFRow], 1);
    EXPECT_EQ(engine->currentStep, 19);
    // Running, it does not move the sequencer.
    engine->running = 1;
    // Button 5 writes step 21, but while running, currentStep keeps the 19 set by the stopped
    // press.
    engine->handleCommand(5, -1);
    EXPECT_EQ(current().steps[21].rows[PCFRow], 1);
    EXPECT_EQ(engine->currentStep, 19);

    // Pattern-select mode: step button 15 on the second page selects 31.
    engine->patternWrite = 0;
    // Taken before the pattern-select press; the memcmp after it shows the press changed no
    // pattern byte.
    const Snapshot before = snapshotOf(*engine);
    // Button 15 plus the page offset of 16 selects pattern 31, for both current and next.
    engine->handleCommand(15, -1);
    EXPECT_EQ(engine->currentPattern, 31);
    EXPECT_EQ(engine->nextPattern, 31);
    EXPECT_TRUE(std::memcmp(engine->patterns, before.patterns.data(), sizeof engine->patterns) == 0);

    // Length edit mode wins over both.
    engine->lengthEditMode = 1;
    // In length edit mode the length becomes button plus page offset plus one: 4 + 16 + 1 = 21.
    engine->handleCommand(4, -1);
    EXPECT_EQ(current().length, 21);

    // A page offset written from outside is held to the 32 steps.
    engine->lengthEditMode = 0;
    engine->patternWrite = 1;
    engine->editPart = BD;
    // With an offset of 1000, button 15 still lands on step 31, the last one, instead of past the
    // steps array.
    engine->stepPageOffset = 1000;
    engine->handleCommand(15, -1);
    EXPECT_EQ(current().steps[31].rows[BD], 1);
}

TEST_F(EditCommands, ClipboardsCopyAndPasteWholeRecords)
{
    // A paste before any copy gives the default pattern.
    current().length = 5;
    current().steps[2].rows[SD] = 2;
    // Nothing has been copied yet, so the paste writes a default pattern: length 16 and the SD hit
    // at step 2 cleared.
    engine->handleCommand(43, -1);
    EXPECT_EQ(current().length, 16);
    EXPECT_EQ(current().steps[2].rows[SD], 0);

    Pattern& source = engine->patterns[3];
    engine->selectPattern(3);
    source.length = 7;
    source.shuffle = 40;
    // The spare fields are set as well, so the memcmp at the end proves the paste copies the whole
    // record, spare bytes included.
    source.spare = 9;
    source.steps[31].rows[CH] = 6;
    source.steps[0].spare = 3;
    engine->handleCommand(42, -1);
    engine->selectPattern(7);
    engine->handleCommand(43, -1);
    EXPECT_EQ(std::memcmp(&engine->patterns[7], &source, sizeof(Pattern)), 0);

    // Part copy and paste cover all 32 steps of the row.
    engine->editPart = CH;
    engine->selectPattern(3);
    engine->handleCommand(49, -1);
    engine->selectPattern(8);
    engine->editPart = OH;
    engine->handleCommand(50, -1);
    // Step 31 holding 6 shows that all 32 steps travel, not only the 7 inside the source's length.
    // The target's CH row stays 0.
    EXPECT_EQ(engine->patterns[8].steps[31].rows[OH], 6);
    EXPECT_EQ(engine->patterns[8].steps[31].rows[CH], 0);
}

TEST_F(EditCommands, RowCommandsWithAnEditPartOutsideTheRowsChangeNothing)
{
    current().steps[0].rows[BD] = 1;
    // Filling the part clipboard first means paste has data to write. An unchanged snapshot
    // therefore shows the edit part was refused, not that the clipboard was empty.
    engine->handleCommand(49, -1); // part clipboard holds BD's row
    for (int editPart : {-1, 13, 1000, INT_MIN}) {
        engine->editPart = editPart;
        const Snapshot before = snapshotOf(*engine);
        // Step buttons 0 and 15, clear, paste, both shifts and randomize all index a row by
        // editPart; each must do nothing when it is out of range.
        for (int command : {0, 15, 48, 50, 51, 52, 53})
            engine->handleCommand(command, -1);
        EXPECT_TRUE(before == snapshotOf(*engine)) << editPart;
    }
}

TEST_F(EditCommands, UnknownCommandsChangeNothing)
{
    current().steps[4].rows[BD] = 2;
    // Recording one automation point gives the automation bytes some content, so a command that
    // cleared automation would also show up.
    engine->automation.record(6, 0, 4, 0.25f);
    const Snapshot before = snapshotOf(*engine);
    // Negative numbers, numbers past the command range and the int extremes are sent with a value
    // of 5; each must leave every snapshotted byte as it was.
    for (int command : {36, 39, 40, -1, 76, 1000, INT_MIN, INT_MAX})
        engine->handleCommand(command, 5);
    EXPECT_TRUE(before == snapshotOf(*engine));
}

TEST_F(EditCommands, AutomationClears)
{
    struct Point {
        int parameter, pattern, step;
    };
    // After reset, the points fill slots 0 to 4 in this order, as freed() and the cases expect.
    // Pattern 5 holds slots 0, 1 and 2; pattern 6 holds slots 3 and 4.
    const Point points[] = {{6, 5, 0}, {6, 5, 3}, {7, 5, 1}, {6, 6, 0}, {7, 6, 2}};
    auto fill = [&](Synth808& e) {
        e.automation.reset();
        for (const Point& p : points)
            e.automation.record(p.parameter, p.pattern, p.step, 0.5f);
        e.selectPattern(5);
        e.lastTouchedParameter = 6;
    };
    auto freed = [&](const Synth808& e) {
        std::vector<bool> f;
        for (int i = 0; i < 5; ++i)
            f.push_back(e.automation.points[i].isFree());
        return f;
    };
    struct Case {
        int command;
        int lastTouched;
        std::vector<bool> freedAfter;
        int countAfter;
    };
    // Command 54 frees every point in pattern 5, whatever the parameter. Command 55 frees only the
    // last-touched parameter's points in pattern 5, and nothing when none was touched (-1).
    // Command 56 frees every slot and sets count to 0. After the partial clears, count stays 5
    // even though slots are free.
    const Case cases[] = {
        {54, 6, {true, true, true, false, false}, 5},
        {55, 6, {true, true, false, false, false}, 5},
        {55, -1, {false, false, false, false, false}, 5},
        {56, 6, {true, true, true, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fill(*engine);
        engine->lastTouchedParameter = c.lastTouched;
        engine->handleCommand(c.command, -1);
        EXPECT_EQ(freed(*engine), c.freedAfter);
        EXPECT_EQ(engine->automation.count, c.countAfter);
    }

    // Clear pattern: pattern 5's points and all 32 steps go, the header stays.
    fill(*engine);
    Pattern& p = engine->patterns[5];
    p.length = 12;
    p.shuffle = 20;
    p.scale = 1;
    p.flam = 99;
    p.steps[3].rows[BD] = 1;
    p.steps[30].rows[CY] = 2;
    // Clear pattern frees pattern 5's three automation slots and zeroes all 32 steps, including
    // step 30, which lies past the length of 12. Length, shuffle, scale and flam stay as they
    // were.
    engine->handleCommand(41, -1);
    EXPECT_EQ(freed(*engine), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(engine->automation.count, 5);
    EXPECT_EQ(p.length, 12);
    EXPECT_EQ(p.shuffle, 20);
    EXPECT_EQ(p.scale, 1);
    EXPECT_EQ(p.flam, 99);
    // A default-constructed Pattern supplies the all-empty steps to compare against.
    const Pattern empty;
    EXPECT_EQ(std::memcmp(p.steps, empty.steps, sizeof p.steps), 0);
}

TEST_F(EditCommands, SelectingAPartAuditionsItOnTheAudioThreadOutsideWriteMode)
{
    struct Case {
        int command;
        int patternWrite;
        int row;      // row expected in the played step, -1 none
        int gainPart; // part whose note gain becomes 100/80, -1 none
    };
    // The edit part is always the command minus 16. Outside write mode, selecting a drum part
    // plays it at code 2 and sets that part's note gain to 1.25. Part index k serves row k + 1, so
    // BD's gain is noteGain[0].
    const Case cases[] = {
        {17, 0, BD, 0},  // note 36: BD at code 2
        {18, 0, SD, 1},  // note 40
        {27, 0, CH, 10}, // note 44
        {16, 0, -1, -1}, // accent: nothing
        {28, 0, -1, -1}, // filter-effect row: nothing
        {17, 1, -1, -1}, // write mode: selection only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto e = std::make_unique<Synth808>();
        e->patternWrite = c.patternWrite;
        e->handleCommand(c.command, -1);
        EXPECT_EQ(e->editPart, c.command - 16);
        // Nothing plays before the audio thread renders.
        EXPECT_EQ(e->lastTriggeredStep.rows[BD], 0);
        renderOneSample(*e);
        for (int row = 0; row < kRowCount; ++row)
            EXPECT_EQ(e->lastTriggeredStep.rows[row], row == c.row ? 2 : 0) << row;
        for (int k = 0; k < kPartCount; ++k)
            EXPECT_EQ(e->noteGain[k], k == c.gainPart ? 1.25f : 1.0f) << k;
    }
}

TEST_F(EditCommands, LiveHitsRecordIntoTheCurrentOrNextStepAndPlay)
{
    struct Case {
        const char* name;
        int row;
        int patternWrite;
        int running;
        int currentStep;
        double phase;
        int length;
        int writtenStep; // -1: nothing written
        int playedRow;   // row heard at once, -1 none
    };
    // Running in write mode, a phase of 0.5 or less records a 2 into the current step and plays it
    // at once. A late phase (0.7 and above) records into the next step, wrapping at the length,
    // and plays nothing, leaving the hit to the sequencer. Stopped, nothing is recorded. Select
    // mode plays without recording. A step outside 0 to length−1 is taken as 0. Length 100 is held
    // to 32, so a late hit at step 31 wraps to 0.
    const Case cases[] = {
        {"late in the last step wraps to 0", BD, 1, 1, 31, 0.7, 32, 0, -1},
        {"early hit records into the step", BD, 1, 1, 31, 0.2, 32, 31, BD},
        {"half is not late", SD, 1, 1, 4, 0.5, 16, 4, SD},
        {"late mid-pattern", SD, 1, 1, 4, 0.75, 16, 5, -1},
        {"stopped: nothing recorded, late phase still holds back", BD, 1, 0, 3, 0.7, 16, -1, -1},
        {"stopped early: plays", CH, 1, 0, 3, 0.1, 16, -1, CH},
        {"select mode plays at once", BD, 0, 1, 3, 0.9, 16, -1, BD},
        {"filter-effect row plays note 52", PCFRow, 0, 1, 3, 0.1, 16, -1, PCFRow},
        {"accent records but plays nothing", AC, 1, 1, 2, 0.1, 16, 2, -1},
        {"step outside the pattern goes to 0", BD, 1, 1, 40, 0.2, 16, 0, BD},
        {"negative step goes to 0", BD, 1, 1, -7, 0.2, 16, 0, BD},
        {"bad length is held to 32", BD, 1, 1, 31, 0.9, 100, 0, -1},
        {"phase NaN is early", BD, 1, 1, 2, NAN, 16, 2, BD},
        {"huge phase is late", BD, 1, 1, 2, 1e300, 16, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = std::make_unique<Synth808>();
        Pattern& p = e->patterns[0];
        p.length = int8_t(c.length);
        for (PatternStep& s : p.steps)
            s.rows[c.row] = 5; // on with flam: a recorded hit replaces the whole byte
        e->patternWrite = c.patternWrite;
        e->running = c.running;
        e->currentStep = c.currentStep;
        e->stepPhase = c.phase;
        // The live-hit commands start at 63, one per row, and each also makes that row the edit
        // part.
        e->handleCommand(63 + c.row, -1);
        EXPECT_EQ(e->editPart, c.row);
        for (int s = 0; s < 32; ++s)
            ASSERT_EQ(p.steps[s].rows[c.row], s == c.writtenStep ? 2 : 5) << s;

        e->running = 0; // keep the clock from playing the pattern
        renderOneSample(*e);
        for (int row = 0; row < kRowCount; ++row) {
            // Every played row shows 2 except the filter-effect row, which shows 1.
            const int expected = row != c.playedRow ? 0 : (row == PCFRow ? 1 : 2);
            EXPECT_EQ(e->lastTriggeredStep.rows[row], expected) << row;
        }
    }
}

} // namespace
