// The pattern menu: its items, the edit commands, copy and paste of a whole
// pattern through the snapshot, import and export.

#include "MenuTestKit.h"

#include "editor/menus/choosers/LoadWithPreview.h"
#include "editor/menus/PatternMenu.h"

#include "patterns/PatternTextFile.h"
#include "voices/players/PCMPlayer.h"

namespace {

// Renders the pattern menu as "id text" strings, with "---" for each separator.
struct PatternMenu : kqvtest::MenuTest {
    std::vector<std::string> texts()
    {
        std::vector<std::string> t;
        for (const MenuItem& m : kqv::buildPatternMenu(engine))
            t.push_back(m.separator ? "---" : juce::String(m.id).toStdString() + " " + m.text.toStdString());
        return t;
    }
};

TEST_F(PatternMenu, ItemsAndTheClearParameterText)
{
    // In the fixture's starting state, item 55 reads "Clear Parameter " with a trailing space and
    // no name.
    const std::vector<std::string> want = {
        "39 Import Pattern", "40 Export Pattern", "---", "41 Clear Pattern", "42 Copy Pattern",
        "43 Paste Pattern", "44 Shift Pattern Left", "45 Shift Pattern Right", "46 Randomize Pattern",
        "47 Repeat Steps", "---", "48 Clear Part", "49 Copy Part", "50 Paste Part", "51 Shift Part Left",
        "52 Shift Part Right", "53 Randomize Part", "---", "54 Clear Pattern Automation", "55 Clear Parameter ",
        "56 Clear All Automation"};
    EXPECT_EQ(texts(), want);
    // The name in brackets comes from the last touched parameter: 33 gives "Master Volume" and 6
    // gives "BD level". Index 19 of the list is item 55.
    engine.lastTouchedParameter = 33;
    EXPECT_EQ(kqv::clearParameterItemText(engine), "Clear Parameter (Master Volume)");
    engine.lastTouchedParameter = 6;
    EXPECT_EQ(texts()[19], "55 Clear Parameter (BD level)");
}

TEST_F(PatternMenu, EditItemsAreTheEnginesCommands)
{
    // Sets up pattern 2 with SD as the edit part and 33 as the last touched parameter. BD is set
    // at step 0 and SD at step 1. Automation points go on parameters 33 and 6 in pattern 2 and on
    // 33 in pattern 4.
    const auto setUp = [this] {
        engine.selectPattern(2);
        engine.editPart = kqv::SD;
        engine.lastTouchedParameter = 33;
        engine.patterns[2] = kqv::Pattern{};
        engine.patterns[2].steps[0].rows[kqv::BD] = 1;
        engine.patterns[2].steps[1].rows[kqv::SD] = 1;
        engine.automation.reset();
        engine.automation.record(33, 2, 0, 0.5f);
        engine.automation.record(6, 2, 0, 0.5f);
        engine.automation.record(33, 4, 0, 0.5f);
    };
    struct Case {
        int id;
        int bdAtStep0, sdAtStep1, sdAtStep2; // the record afterwards
        bool point33, point6, pointOf4;       // automation afterwards
    };
    // Clear Pattern (41) empties the steps and pattern 2's points but keeps pattern 4's. Shift
    // right (45) moves SD from step 1 to 2. Part items (48, 52) touch only the SD row. Item 54
    // clears pattern 2's automation, item 55 only parameter 33 there, and item 56 every point
    // including pattern 4's. Id 0 changes nothing.
    const Case cases[] = {
        {41, 0, 0, 0, false, false, true}, {45, 0, 0, 1, true, true, true},
        {48, 1, 0, 0, true, true, true},   {52, 1, 0, 1, true, true, true},
        {54, 1, 1, 0, false, false, true}, {55, 1, 1, 0, false, true, true},
        {56, 1, 1, 0, false, false, false}, {0, 1, 1, 0, true, true, true},
    };
    for (const Case& c : cases) {
        setUp();
        // False means no chooser is needed. Only import (39) and export (40) return true.
        EXPECT_FALSE(kqv::handlePatternMenuResult(*processor, c.id)) << c.id;
        const kqv::Pattern& p = engine.patterns[2];
        EXPECT_EQ(p.steps[0].rows[kqv::BD], c.bdAtStep0) << c.id;
        EXPECT_EQ(p.steps[1].rows[kqv::SD], c.sdAtStep1) << c.id;
        EXPECT_EQ(p.steps[2].rows[kqv::SD], c.sdAtStep2) << c.id;
        EXPECT_EQ(engine.automation.lookup(33, 2, 0) >= 0, c.point33) << c.id;
        EXPECT_EQ(engine.automation.lookup(6, 2, 0) >= 0, c.point6) << c.id;
        EXPECT_EQ(engine.automation.lookup(33, 4, 0) >= 0, c.pointOf4) << c.id;
    }
    EXPECT_TRUE(kqv::handlePatternMenuResult(*processor, 39));
    EXPECT_TRUE(kqv::handlePatternMenuResult(*processor, 40));
}

TEST_F(PatternMenu, CopyOnPattern3PasteOnPattern9)
{
    const juce::File snare = sample("s/snare.wav", 222);
    processor->selectPattern(3);
    engine.patterns[3].length = 7;
    engine.patterns[3].flam = 20;
    engine.patterns[3].steps[4].rows[kqv::CP] = 2;
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.3f);
    kqv::setHostParameter(*processor, 200, 0.7f);
    ASSERT_TRUE(processor->loadSample(1, 3, snare.getFullPathName().toRawUTF8()));
    engine.automation.record(6, 3, 4, 0.9f);
    // Copy (42) snapshots pattern 3: its steps, the host values, the kit samples and the
    // automation. The changes made after it must not reach the paste.
    kqv::handlePatternMenuResult(*processor, 42);

    // Later changes to pattern 3 do not reach the paste.
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.8f);
    engine.patterns[3].length = 16;
    processor->selectPattern(9);
    // Pattern 9 gets its own tom in part 4 before the paste. The paste must clear it, because
    // pattern 3 had nothing in that part.
    ASSERT_TRUE(processor->loadSample(4, 9, sample("s/tom.wav").getFullPathName().toRawUTF8()));
    kqv::handlePatternMenuResult(*processor, 43);

    EXPECT_EQ(engine.patterns[9].length, 7);
    EXPECT_EQ(engine.patterns[9].flam, 20);
    EXPECT_EQ(engine.patterns[9].steps[4].rows[kqv::CP], 2);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kBDlevel), 0.3f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 200), 0.7f);
    EXPECT_EQ(kitPath(9, 1), snare.getFullPathName().toStdString());
    EXPECT_EQ(engine.kitPlayers[9][1]->getSampleBuffer(0)->length, 222);
    // Pattern 3 had no sample for HT: neither has pattern 9 now.
    EXPECT_EQ(kitPath(9, 4), "");
    // The BD level point at step 4 is copied into pattern 9, and pattern 3 keeps its own.
    EXPECT_EQ(engine.automation.lookup(6, 9, 4), 0.9f);
    EXPECT_EQ(engine.automation.lookup(6, 3, 4), 0.9f);
}

TEST_F(PatternMenu, PasteBeforeAnyCopyPastesDefaults)
{
    processor->selectPattern(5);
    engine.patterns[5].length = 3;
    kqv::setHostParameter(*processor, kqv::kMasterVolume, 0.1f);
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.1f);
    // A paste with no copy before it writes a fresh pattern: length 16, flam 64, and the host
    // parameters set back to processor->parameterDefaults.
    kqv::handlePatternMenuResult(*processor, 43);
    EXPECT_EQ(engine.patterns[5].length, 16);
    EXPECT_EQ(engine.patterns[5].flam, 64);
    for (int i : {int(kqv::kMasterVolume), int(kqv::kBDlevel), int(kqv::kBDtone)})
        EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, i), processor->parameterDefaults[i]) << i;
}

// The snapshot is shared: a chooser opened after a copy replaces what was
// copied, and a paste brings the pattern as it was when the chooser opened.
TEST_F(PatternMenu, AChooserAfterACopyReplacesTheCopy)
{
    processor->selectPattern(1);
    engine.patterns[1].length = 5;
    kqv::handlePatternMenuResult(*processor, 42);
    engine.patterns[1].length = 6;
    {
        // Opening the kit chooser snapshots pattern 1 as it is now, with length 6, over the copy
        // taken at length 5. Finishing with no files is a cancel.
        kqv::PreviewLoadSession kitChooser(*processor, kqv::LoadKind::kit);
        kitChooser.finish({});
    }
    processor->selectPattern(2);
    kqv::handlePatternMenuResult(*processor, 43);
    EXPECT_EQ(engine.patterns[2].length, 6);
}

TEST_F(PatternMenu, ImportAndExport)
{
    engine.patterns[0].length = 9;
    const kqv::ChooserRequest exportRequest = kqv::patternMenuChooser(40, *processor, {});
    EXPECT_EQ(exportRequest.title, "Export Pattern...");
    EXPECT_EQ(exportRequest.filters, "*.kqv");
    EXPECT_EQ(exportRequest.flags, kqv::kSaveFileFlags);
    EXPECT_TRUE(exportRequest.nativeDialog);
    EXPECT_FALSE(exportRequest.editorAsParent);
    EXPECT_EQ(exportRequest.start, processor->getPatternFolder());

    // Export writes exactly the chosen name and leaves the pattern's name.
    const kqv::FileFlowOutcome exported = kqv::exportPatternFile(*processor, file("out/plain"));
    EXPECT_EQ(exported.lastChosenFile, file("out/plain").getFullPathName());
    EXPECT_TRUE(file("out/plain").existsAsFile());
    EXPECT_FALSE(file("out/plain.kqv").exists());
    EXPECT_TRUE(processor->getPatternName(0).isEmpty());

    const kqv::ChooserRequest importRequest = kqv::patternMenuChooser(39, *processor, exported.lastChosenFile);
    EXPECT_EQ(importRequest.title, "Import Pattern...");
    EXPECT_EQ(importRequest.filters, "*.kqv;*.kqvpattern");
    EXPECT_EQ(importRequest.flags, kqv::kOpenOneFileFlags);
    EXPECT_EQ(importRequest.start, file("out/plain"));

    processor->selectPattern(8);
    // The import loads into the selected pattern, 8, and brings back length 9. Unlike the export,
    // it returns no last chosen file.
    const kqv::FileFlowOutcome imported = kqv::importPatternFile(*processor, file("out/plain"));
    EXPECT_TRUE(imported.done);
    EXPECT_TRUE(imported.lastChosenFile.isEmpty());
    EXPECT_EQ(engine.patterns[8].length, 9);
}

} // namespace
