// The processor hands its current pattern, host parameters and maps to the
// patch, parameter and map files, and names the pattern after a patch.

#include "processor/PluginProcessor.h"

#include "processor/parameters/HostParameterAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Each test gets a fresh processor and its own temporary directory for the files it writes.
struct PatchFileFunctions : ::testing::Test {
    void SetUp() override
    {
        processor = std::make_unique<PluginProcessor>();
        // The tests use the engine directly, so one is made here if the processor has none.
        if (processor->engine == nullptr)
            processor->engine = std::make_unique<kqv::Synth808>();
        // A TemporaryFile only names a path that does not exist yet. It is made into a directory
        // here so the files under it can be written.
        ASSERT_TRUE(folder.getFile().createDirectory());
    }

    std::string path(const char* name) const
    {
        // Gives the full path of a file of that name inside the temporary directory, as the
        // std::string the processor's file calls take.
        return folder.getFile().getChildFile(name).getFullPathName().toStdString();
    }

    juce::TemporaryFile folder;
    std::unique_ptr<PluginProcessor> processor;
};

TEST_F(PatchFileFunctions, APatchSavedFromPattern5LoadsIntoPattern9)
{
    kqv::Synth808& engine = *processor->engine;
    engine.selectPattern(5);
    engine.patterns[5].length = 7;
    // The length, one snare step and a host parameter are the values the patch must carry to
    // pattern 9.
    engine.patterns[5].steps[3].rows[kqv::SD] = 2;
    kqv::setHostParameter(*processor, kqv::kBDtone, 0.125f);
    const std::string patch = path("groove.kqv");
    ASSERT_TRUE(processor->savePatch(patch.c_str()));
    // Saving names the source pattern after the patch path, and the loop below checks for three
    // companion files with the same base name.
    EXPECT_EQ(processor->getPatternName(5), juce::String(patch));
    for (const char* companion : {"groove.kqvp", "groove.pcm", "groove.pcf"})
        EXPECT_TRUE(folder.getFile().getChildFile(companion).existsAsFile()) << companion;

    // The parameter is moved away from its saved value, so the load must bring back 0.125.
    kqv::setHostParameter(*processor, kqv::kBDtone, 0.9f);
    engine.selectPattern(9);
    ASSERT_TRUE(processor->loadPatch(patch.c_str()));
    EXPECT_EQ(engine.patterns[9].length, 7);
    EXPECT_EQ(engine.patterns[9].steps[3].rows[kqv::SD], 2);
    EXPECT_NEAR(kqv::getHostParameter(*processor, kqv::kBDtone), 0.125f, 1e-6f);
    EXPECT_EQ(processor->getPatternName(9), juce::String(patch));

    // Nothing there: nothing changes and the pattern keeps its name.
    EXPECT_FALSE(processor->loadPatch(path("missing.kqv").c_str()));
    // An empty path fails the same way as a missing file, and neither failure renames pattern 9.
    EXPECT_FALSE(processor->loadPatch(""));
    EXPECT_EQ(processor->getPatternName(9), juce::String(patch));
}

// Files set the host and engine parameters they name, but the parameter the
// user last moved stays the one MIDI learn binds and the editor shows.
TEST_F(PatchFileFunctions, FileLoadsLeaveTheLastTouchedParameterAlone)
{
    kqv::Synth808& engine = *processor->engine;
    kqv::setHostParameter(*processor, kqv::kSDtone, 0.375f);
    const std::string patch = path("keep.kqv");
    ASSERT_TRUE(processor->savePatch(patch.c_str()));
    const std::string kit = path("keep.pcm");
    ASSERT_TRUE(processor->saveKit(kit.c_str()));
    // This file is not written here. It is the .kqvp companion that savePatch wrote beside
    // keep.kqv.
    const std::string parameters = path("keep.kqvp");

    // The three loads run through the same checks, and the trace names the one that fails.
    const struct {
        const char* what;
        std::function<bool()> load;
    } loads[] = {
        {"patch", [&] { return processor->loadPatch(patch.c_str()); }},
        {"kit", [&] { return processor->loadKit(kit.c_str()); }},
        {"parameter file", [&] { return processor->readParameterFile(parameters.c_str()); }},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        // Before each load the last touched parameter is set to another one and SD tone is
        // cleared. A load that touched either value would then show up.
        engine.lastTouchedParameter = kqv::kBDtune;
        engine.parameters[kqv::kSDtone].value = 0.0f;
        ASSERT_TRUE(load.load());
        EXPECT_EQ(engine.lastTouchedParameter, kqv::kBDtune);
        EXPECT_NEAR(engine.parameters[kqv::kSDtone].value, 0.375f, 1e-6f) << "the engine still takes the values";
    }
}

TEST_F(PatchFileFunctions, MidiMapsRoundTripAndResetsSkipTheMasterVolume)
{
    // The controller map sends controller 7 to master volume, and the key map sends key 36 to 12.
    // A value of -1 means unmapped.
    processor->midiControllerMap[7] = kqv::kMasterVolume;
    processor->midiKeyMap[36] = 12;
    const std::string map = path("controls.map");
    ASSERT_TRUE(processor->writeMidiMapFile(map.c_str()));
    // Both entries are cleared and the change flag dropped, so the parse must restore the entries
    // and raise the flag itself.
    processor->midiControllerMap[7] = -1;
    processor->midiKeyMap[36] = -1;
    processor->midiMapChanged = false;
    ASSERT_TRUE(processor->parseMidiMapFile(map.c_str()));
    EXPECT_EQ(processor->midiControllerMap[7], kqv::kMasterVolume);
    EXPECT_EQ(processor->midiKeyMap[36], 12);
    EXPECT_TRUE(processor->midiMapChanged);
    // A map file that does not exist is refused.
    EXPECT_FALSE(processor->parseMidiMapFile(path("nothing.map").c_str()));

    kqv::setHostParameter(*processor, kqv::kMasterVolume, 0.9f);
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.1f);
    // A reset puts every parameter back to its default except master volume, which keeps 0.9.
    processor->resetParametersToDefaults();
    EXPECT_NEAR(kqv::getHostParameter(*processor, kqv::kMasterVolume), 0.9f, 1e-6f);
    EXPECT_NEAR(kqv::getHostParameter(*processor, kqv::kBDlevel), processor->parameterDefaults[kqv::kBDlevel], 1e-6f);
}

TEST_F(PatchFileFunctions, ImportsOfFilesWithNothingToImportChangeNoPattern)
{
    const juce::File junk = folder.getFile().getChildFile("junk.rbs");
    // The file has an .rbs name but holds plain text, so neither importer finds anything in it.
    ASSERT_TRUE(junk.replaceWithText("not a song"));
    const kqv::Pattern before = processor->engine->patterns[0];
    EXPECT_FALSE(processor->importRebirthPatterns(junk.getFullPathName().toRawUTF8()));
    EXPECT_FALSE(processor->importTr909Sysex(junk.getFullPathName().toRawUTF8()));
    // Pattern 0 is compared byte for byte with its copy from before the imports.
    EXPECT_EQ(std::memcmp(&before, &processor->engine->patterns[0], sizeof before), 0);
}

} // namespace
