// The factory patch writer: the faults it refuses, and the records it makes
// of a description (step bytes, models, settings, kit and automation).

#include "FactoryPatchWriter.h"

#include "processor/formats/HostParameterTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace kqvpatch;
using namespace kqv;

// A description that checkFactoryPatch accepts, which the tests below change. Rows index 1 is BD,
// 4 is OH and 6 is the PCF row; kit[0] is the CP sample, and the single automation entry has one
// value per step.
FactoryPatch soundPatch()
{
    return FactoryPatch{
        "Test Groove 909",
        Grid::thirtySeconds,
        20,
        Model::tr909,
        {{LT, Model::tr606}, {CP, Model::sampler}},
        {
            {AC, "x..X"},
            {BD, "xXfF"},
            {LT, "..x."},
            {CP, "x..."},
            {OH, ".x.."},
            {CH, "x..."},
            {PCFRow, "...x"},
        },
        {{kBDdecay, 0.25f}, {kCPSwitch, 1.0f}},
        {{CP, "909/CP_2.wav"}},
        {{kPCFcutoff, {0.1f, -1.0f, 0.3f, 0.0f}}},
    };
}

TEST(FactoryPatchWriter, RefusesEveryFaultOfADescription)
{
    struct Case {
        const char* fault;
        // Applies exactly one change to a valid patch, so any refusal must come from that change.
        void (*spoil)(FactoryPatch&);
    } cases[] = {
        {"rows of two lengths", [](FactoryPatch& p) { p.rows[1].steps = "xXf"; }},
        {"more than 32 steps",
         [](FactoryPatch& p) {
             // 33 steps. The automation is cleared so that its four values do not also fail the
             // length check, leaving the step count as the only fault.
             p.rows = {{BD, "x................................"}};
             p.automation.clear();
         }},
        {"an unknown step character", [](FactoryPatch& p) { p.rows[1].steps = "xo.."; }},
        {"a flam on the PCF row", [](FactoryPatch& p) { p.rows[6].steps = "...f"; }},
        {"a row given twice", [](FactoryPatch& p) { p.rows.push_back({BD, "...."}); }},
        {"open and closed hat on one step", [](FactoryPatch& p) { p.rows[4].steps = "x..."; }},
        {"a part on a model without its voice", [](FactoryPatch& p) { p.models.push_back({MT, Model::tr606}); }},
        {"a sampler part without a sample", [](FactoryPatch& p) { p.kit.clear(); }},
        {"a sample for a part on another model", [](FactoryPatch& p) { p.kit.push_back({SD, "909/SD_noise.wav"}); }},
        {"a sample outside the sample folder", [](FactoryPatch& p) { p.kit[0].path = "/tmp/clap.wav"; }},
        {"the master volume", [](FactoryPatch& p) { p.settings.push_back({kMasterVolume, 0.5f}); }},
        {"a select parameter", [](FactoryPatch& p) { p.settings.push_back({kSDselect, 0.0625f}); }},
        {"a parameter set twice", [](FactoryPatch& p) { p.settings.push_back({kBDdecay, 0.5f}); }},
        {"a switch between its positions", [](FactoryPatch& p) { p.settings.push_back({kRSSwitch, 0.5f}); }},
        {"a value above 1", [](FactoryPatch& p) { p.settings.push_back({kBDlevel, 1.5f}); }},
        {"automation of another length", [](FactoryPatch& p) { p.automation[0].values.pop_back(); }},
        {"automation above 1", [](FactoryPatch& p) { p.automation[0].values[0] = 2.0f; }},
        {"a name that is no plain file name", [](FactoryPatch& p) { p.name = "House/909.kqv"; }},
        {"a shuffle above 127", [](FactoryPatch& p) { p.shuffle = 128; }},
    };
    // The unspoiled description checks clean, so each refusal below is owed to its case's change.
    EXPECT_EQ(checkFactoryPatch(soundPatch()), "");
    for (const Case& c : cases) {
        FactoryPatch patch = soundPatch();
        c.spoil(patch);
        EXPECT_NE(checkFactoryPatch(patch), "") << c.fault;
    }
}

TEST(FactoryPatchWriter, RecordsHoldTheDescribedPatternSoundKitAndAutomation)
{
    auto records = std::make_unique<PatchRecords>();
    buildPatchRecords(soundPatch(), *records);

    const Pattern& p = records->pattern;
    EXPECT_EQ(p.length, 4);
    // Grid::thirtySeconds is recorded as scale 3 and the shuffle of 20 unchanged.
    EXPECT_EQ(p.scale, 3);
    EXPECT_EQ(p.shuffle, 20);
    // 'x' records 1 and 'X' 2; 'f' and 'F' add the flam flag to those, so "xXfF" gives these four
    // bytes.
    const uint8_t bassDrum[] = {1, 2, 1 | kStepFlamFlag, 2 | kStepFlamFlag};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(p.steps[s].rows[BD], bassDrum[s]) << s;
    // Step 3 of the AC row "x..X" is 'X' (2) and of the PCF row "...x" is 'x' (1). SD has no row,
    // so it records 0.
    EXPECT_EQ(p.steps[3].rows[AC], 2);
    EXPECT_EQ(p.steps[3].rows[PCFRow], 1);
    EXPECT_EQ(p.steps[0].rows[SD], 0);

    const float* v = records->parameters;
    // Each part's model is recorded in its select parameter: BD stays on the main tr909 (1/16), LT
    // is on tr606 (2/16) and CP is on the sampler (3/16).
    EXPECT_EQ(v[kBDselect], 1.0f / 16.0f);
    EXPECT_EQ(v[kLTselect], 2.0f / 16.0f);
    EXPECT_EQ(v[kCPselect], 3.0f / 16.0f);
    EXPECT_EQ(v[kBDdecay], 0.25f);
    EXPECT_EQ(v[kCPSwitch], 1.0f);
    // Parameters the settings do not name keep their defaults.
    for (int i : {int(kAClevel), int(kBDlevel), int(kPCFenable), int(kBDfx), int(kMasterTune), 155})
        EXPECT_EQ(v[i], parameterDefault(i)) << i;

    // kitPaths is indexed by part minus one; parts without a kit entry hold an empty string.
    EXPECT_STREQ(records->kitPaths[CP - 1], "909/CP_2.wav");
    EXPECT_STREQ(records->kitPaths[BD - 1], "");

    // Negative entries record nothing; 0 is a value like any other.
    const AutomationTable& table = records->automation;
    // Four values with the -1 at step 1 dropped leave three points, kept in step order.
    ASSERT_EQ(table.count, 3);
    const int steps[] = {0, 2, 3};
    const float values[] = {0.1f, 0.3f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.points[i].parameter, kPCFcutoff);
        EXPECT_EQ(table.points[i].pattern, 0);
        EXPECT_EQ(table.points[i].step, steps[i]);
        EXPECT_EQ(table.points[i].value, values[i]);
    }
}

} // namespace
