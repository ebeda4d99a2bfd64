// The control-name table: exact name lookups and agreement of every row with
// the processor's parameter list.

#include "processor/parameters/ControlBindings.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <set>

TEST(ControlBindings, EveryRowNamesAParameterByIndexAndId)
{
    PluginProcessor processor;
    std::set<juce::String> names;
    for (const auto& row : kqv::controlBindings) {
        SCOPED_TRACE(row.controlName);
        // std::set::insert reports false in .second when the name is already in the set, so any
        // name used by two rows fails here.
        EXPECT_TRUE(names.insert(row.controlName).second) << "name occurs twice";
        EXPECT_EQ(row.controlName, row.controlName.toUpperCase());
        ASSERT_GE(row.parameterIndex, 0);
        // Rows may only point below 166, the engine's parameter range, which HostParametersTest
        // also checks as numberOfParameters.
        ASSERT_LT(row.parameterIndex, 166) << "every row drives an engine parameter";
        // The cast yields null for a parameter without an id; the next assertion stops the loop
        // there rather than reading paramID through null.
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*>(
            processor.getParameters()[row.parameterIndex]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->paramID, row.parameterId);
    }
    // The set is smaller than the row count when names repeat, so this ties kControlBindingCount
    // to the number of distinct rows visited.
    EXPECT_EQ(names.size(), size_t(kqv::kControlBindingCount));
}

TEST(ControlBindings, LookupsCompareNamesExactly)
{
    struct Case {
        const char* name;
        int index; // -1: no row
        const char* id;
    };
    // "bdlevel", "BDLEVEL " and "" show that lookups are case sensitive and do no trimming;
    // OUTPUTSELECT12 finds nothing, since there are outputs for parts 1 to 11 only.
    const Case cases[] = {
        {"VOLUMEKNOB", 33, "kMasterVolume"},
        {"PCFRESO", 35, "kPCFresonance"},
        {"PCFSWITCH", 29, "kPCFenable"},
        {"BDTUNING", 39, "kBDtune"},
        {"OHTUNING", 81, "kOHtuning"},
        {"CPSWITCH", 4, "kCPSwitch"},
        {"OUTPUTSELECT1", 70, "kBDmute"},
        {"OUTPUTSELECT11", 80, "kCHmute"},
        {"bdlevel", -1, ""},
        {"BDLEVEL ", -1, ""},
        {"TEMPOKNOB", -1, ""},
        {"OUTPUTSELECT12", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* row = kqv::findControlBinding(c.name);
        int visited = 0;
        // Each row the visitor sees must be the very row findControlBinding returned, compared by
        // address, and its count must equal the returned match count.
        const int matches = kqv::forEachControlBinding(c.name, [&](const kqv::ControlBinding& r) {
            ++visited;
            EXPECT_EQ(&r, row);
        });
        if (c.index < 0) {
            EXPECT_EQ(row, nullptr);
            EXPECT_EQ(matches, 0);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->parameterIndex, c.index);
            EXPECT_EQ(row->parameterId, c.id);
            EXPECT_EQ(matches, 1);
        }
        EXPECT_EQ(visited, matches);
    }
}

TEST(ControlBindings, OutputSelectsDriveThePartMutesInPartOrder)
{
    for (int part = 1; part <= 11; ++part) {
        const auto* row = kqv::findControlBinding("OUTPUTSELECT" + juce::String(part));
        ASSERT_NE(row, nullptr) << part;
        // The output selects drive consecutive indices from 70: part 1 gives 70 (kBDmute) and part
        // 11 gives 80 (kCHmute).
        EXPECT_EQ(row->parameterIndex, 69 + part);
    }
}
