// The save, MIDI map and import choosers of the options menu: the names the
// files get, what is written, and paths that do not fit.

#include "../MenuTestKit.h"

#include "editor/menus/OptionsMenu.h"

#include "patterns/PatternTextFile.h"

namespace {

struct OptionsFileFlows : kqvtest::MenuTest {
    // The files below the temporary folder, as relative names, sorted.
    juce::StringArray filesBelow(const juce::String& folder)
    {
        juce::StringArray names;
        for (const juce::File& f : file(folder).findChildFiles(juce::File::findFiles, true))
            names.add(f.getRelativePathFrom(file(folder)));
        names.sort(false);
        return names;
    }
};

TEST_F(OptionsFileFlows, SavedNamesTakeTheExtensionOfTheLastPartOnly)
{
    struct Case {
        const char* chosen;
        const char* extension;
        const char* want;
    };
    const Case cases[] = {
        {"x", ".kqv", "x.kqv"},
        {"X.KQV", ".kqv", "X.KQV"},
        {"beat.Kqv", ".kqv", "beat.Kqv"},
        {"beat.kqv.txt", ".kqv", "beat.kqv.txt.kqv"},
        {"my.kqv.files/beat", ".kqv", "my.kqv.files/beat.kqv"},
        {"kit.pcm", ".pcm", "kit.pcm"},
        {"a.pcm.d/kit", ".pcm", "a.pcm.d/kit.pcm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kqv::pathWithExtension(file(c.chosen), c.extension), file(c.want).getFullPathName()) << c.chosen;
}

TEST_F(OptionsFileFlows, SavePatternPatchAndKit)
{
    engine.selectPattern(6);
    engine.patterns[6].length = 5;
    engine.patterns[3].length = 11;
    // "Save Pattern..." writes the pattern that was current when it was
    // chosen, into the folder whose name holds ".kqv", and names it.
    const kqv::FileFlowOutcome pattern = kqv::finishOptionsChooser(*processor, 4, file("my.kqv.files/beat"), 3);
    EXPECT_TRUE(pattern.done);
    EXPECT_EQ(pattern.lastChosenFile, file("my.kqv.files/beat").getFullPathName());
    EXPECT_EQ(processor->getPatternName(3), file("my.kqv.files/beat.kqv").getFullPathName());
    kqv::Pattern read;
    ASSERT_EQ(kqv::readPatternTextFile(read, file("my.kqv.files/beat.kqv").getFullPathName().toRawUTF8()), 1);
    EXPECT_EQ(read.length, 11);

    // "Save Patch..." writes the four files and lists their folder.
    const kqv::FileFlowOutcome patch = kqv::finishOptionsChooser(*processor, 2, file("patches/Groove"), 6);
    EXPECT_EQ(patch.listFolder, file("patches"));
    EXPECT_EQ(processor->getPatternFolder(), file("patches"));
    EXPECT_EQ(processor->getPatternName(6), file("patches/Groove.kqv").getFullPathName());

    // "Save Kit..." writes the parameter file in place of the extension and
    // the kit file under the chosen name.
    ASSERT_TRUE(processor->loadSample(2, 6, sample("s/tom.wav").getFullPathName().toRawUTF8()));
    kqv::finishOptionsChooser(*processor, 6, file("kits/Dry.PCM"), 6);
    kqv::finishOptionsChooser(*processor, 6, file("kits/a.pcm.d/Wet"), 6);
    EXPECT_EQ(filesBelow("patches"), juce::StringArray({"Groove.kqv", "Groove.kqvp", "Groove.pcf", "Groove.pcm"}));
    EXPECT_EQ(filesBelow("kits"), juce::StringArray({"Dry.PCM", "Dry.kqvp", "a.pcm.d/Wet.kqvp", "a.pcm.d/Wet.pcm"}));
    EXPECT_TRUE(file("kits/Dry.PCM").loadFileAsString().contains("tom.wav"));
}

TEST_F(OptionsFileFlows, MidiMapTextAndImports)
{
    processor->resetMidiMaps();
    processor->midiControllerMap[1] = 6;
    processor->midiKeyMap[127] = 36;
    const kqv::FileFlowOutcome saved = kqv::finishOptionsChooser(*processor, 16, file("maps/live"), 0);
    EXPECT_EQ(saved.lastChosenFile, file("maps/live").getFullPathName());
    juce::String want = "MidiMapSize = 128\n";
    for (int n = 0; n < 128; ++n)
        want << (n == 1 ? 6 : -1) << "\n";
    for (int n = 0; n < 128; ++n)
        want << (n == 127 ? 36 : -1) << "\n";
    EXPECT_EQ(file("maps/live").loadFileAsString(), want);

    processor->resetMidiMaps();
    kqv::finishOptionsChooser(*processor, 15, file("maps/live"), 0);
    EXPECT_EQ(processor->midiControllerMap[1], 6);
    EXPECT_EQ(processor->midiKeyMap[127], 36);

    // An import that fails says so and changes nothing else: the SysEx
    // import makes every part play its 909 model only when it imported.
    float selects[kqv::kPartCount];
    for (int p = 0; p < kqv::kPartCount; ++p)
        selects[p] = kqv::getHostParameter(*processor, kqv::kBDselect + p);
    ASSERT_TRUE(file("junk.syx").replaceWithText("no dump"));
    const struct {
        int item;
        const char* name;
        const char* status;
    } failing[] = {
        {67, "none.syx", "Could not import none.syx: no such file or folder"},
        {67, "junk.syx", "Could not import junk.syx: not a file it can read"},
        {18, "none.rbs", "Could not import none.rbs: no such file or folder"},
        {15, "none.map", "Could not load none.map: no such file or folder"},
    };
    for (const auto& c : failing) {
        const kqv::FileFlowOutcome outcome = kqv::finishOptionsChooser(*processor, c.item, file(c.name), 0);
        EXPECT_FALSE(outcome.done) << c.name;
        EXPECT_TRUE(outcome.lastChosenFile.isEmpty()) << c.name;
        EXPECT_EQ(outcome.status, c.status);
    }
    for (int p = 0; p < kqv::kPartCount; ++p)
        EXPECT_EQ(kqv::getHostParameter(*processor, kqv::kBDselect + p), selects[p]) << p;
    EXPECT_EQ(processor->midiControllerMap[1], 6) << "the maps stay as they were";
}

TEST_F(OptionsFileFlows, NothingChosenOrAPathTooLongWritesNothing)
{
    const juce::String deep = juce::String::repeatedString("folder/", 36);
    for (int id : {2, 4, 6, 16}) {
        EXPECT_FALSE(kqv::finishOptionsChooser(*processor, id, juce::File(), 0).done) << id;
        const kqv::FileFlowOutcome refused = kqv::finishOptionsChooser(*processor, id, file(deep + "name"), 0);
        EXPECT_FALSE(refused.done) << id;
        EXPECT_EQ(refused.status.upToFirstOccurrenceOf(":", true, false), "Path too long:") << id;
    }
    EXPECT_TRUE(filesBelow("folder").isEmpty());
    EXPECT_TRUE(processor->getPatternName(0).isEmpty());
}

} // namespace
