// Paths are UTF-8 from end to end: with a data folder named "Документы",
// samples, patches and kits named "Küche" load, patterns are named after
// their patch as it is spelt, and the state document brings names, kit paths
// and samples back as they were.

#include "processor/PluginProcessor.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"
#include "support/TestAudioFiles.h"

#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "Документы" and "Küche", as UTF-8.
const char* const kDocuments = "\xd0\x94\xd0\xbe\xd0\xba\xd1\x83\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b";
// The literal is split in two so the hex escape stops before "che": in a single literal the escape
// would also take the following "c", which is a hex digit.
const char* const kKitchen = "K\xc3\xbc"
                             "che";

// Reads the bytes as UTF-8, so a non-ASCII name keeps its characters when it becomes a
// juce::String.
juce::String text(const std::string& utf8)
{
    return juce::String::fromUTF8(utf8.c_str());
}

// toStdString gives the path as UTF-8 bytes, which is the form the processor's char* interfaces
// take and return.
std::string utf8(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

struct NonAsciiPaths : ::testing::Test {
    // Set before the processor starts, which looks the data folder up.
    testing_support::ScopedDataFolder data{juce::String::fromUTF8(kDocuments)};
    // Members are initialised in declaration order, so the processor is made only after the data
    // folder is set. The engine reference below binds to the processor's engine, so it must come
    // after the processor.
    std::unique_ptr<PluginProcessor> processor = kqvtest::makeProcessor();
    kqv::Synth808& engine = *processor->engine;

    // A sample below the data folder, `frames` long.
    juce::File sample(const std::string& relative, int frames) const
    {
        // data.file places the file below the data folder. writeMono gives it `frames` frames, so
        // a later length check tells which file a player loaded.
        const juce::File file = data.file(text(relative));
        kqvtest::writeMono(file, frames);
        return file;
    }

    static int frontLength(PluginProcessor& p, int bank, int part)
    {
        // The bank is the pattern. Record 0 is the front record of the kit player, and its length
        // is the frame count of the sample it holds; 0 means nothing is loaded.
        return p.engine->kitPlayers[bank][part]->getSampleBuffer(0)->length;
    }
};

TEST_F(NonAsciiPaths, SamplesLoadFromAndBelowTheDataFolder)
{
    // The processor reports its data folder with a trailing slash, and the engine's sample folder
    // is the "Samples/" child of that folder.
    const std::string folder = utf8(data.folder) + "/";
    EXPECT_EQ(std::string(processor->getDataFolder()), folder);
    EXPECT_EQ(std::string(engine.dataFolder), folder + "Samples/");

    const juce::File kitchen = sample(std::string("Samples/Kits/") + kKitchen + ".wav", 321);
    // These are three spellings of one file. Each must find it, and the kit path must keep the
    // spelling as it was given, not the path that was found.
    const std::string stored[] = {
        utf8(kitchen),                                                   // as it is
        std::string("C:\\old\\Samples\\Kits\\") + kKitchen + ".wav",     // from another machine
        std::string("Kits/") + kKitchen + ".wav",                        // below the sample folder
    };
    // Each spelling goes into its own part of bank 2, so one successful load cannot hide a failed
    // one.
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(stored[part]);
        EXPECT_TRUE(processor->loadSample(part, 2, stored[part].c_str()));
        EXPECT_EQ(frontLength(*processor, 2, part), 321);
        EXPECT_EQ(engine.kitPaths.path(2, part), stored[part]);
    }
}

TEST_F(NonAsciiPaths, PatchesAndKitsNameThePatternAndLoadTheirSamples)
{
    const juce::File kitchen = sample(std::string("Samples/") + kKitchen + ".wav", 222);
    engine.selectPattern(4);
    // Part 1 of pattern 4 holds the sample, so the saved patch carries a non-ASCII kit path.
    engine.kitPaths.setPath(4, 1, utf8(kitchen).c_str());
    const std::string patch = utf8(data.file(text(std::string("Patterns/") + kKitchen + ".kqv")));
    ASSERT_TRUE(processor->savePatch(patch.c_str()));
    // After saving, the pattern is named after the patch path exactly as given.
    EXPECT_EQ(processor->getPatternName(4), text(patch));

    // Loading into another pattern must bring that pattern the name, the kit path and the sample
    // itself: 222 frames.
    engine.selectPattern(6);
    ASSERT_TRUE(processor->loadPatch(patch.c_str()));
    EXPECT_EQ(processor->getPatternName(6), text(patch));
    EXPECT_EQ(engine.kitPaths.path(6, 1), utf8(kitchen));
    EXPECT_EQ(frontLength(*processor, 6, 1), 222);

    engine.selectPattern(7);
    // Nothing here writes this .pcm file. It is the kit that savePatch wrote beside the patch
    // under the same base name, and loading it into pattern 7 loads the same 222-frame sample.
    const std::string kit = utf8(data.file(text(std::string("Patterns/") + kKitchen + ".pcm")));
    ASSERT_TRUE(processor->loadKit(kit.c_str()));
    EXPECT_EQ(frontLength(*processor, 7, 1), 222);
}

TEST_F(NonAsciiPaths, TheStateDocumentBringsNamesKitPathsAndSamplesBack)
{
    const juce::File kitchen = sample(std::string("Samples/") + kKitchen + ".wav", 333);
    engine.kitPaths.setPath(3, 0, utf8(kitchen).c_str());
    processor->setPatternName(3, juce::String::fromUTF8(kKitchen));
    // The sample folder is set so the state document also carries it, and the restore below can be
    // checked against it.
    processor->setSampleFolder(data.folder.getChildFile("Samples"));
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    // A fresh processor, not yet touched, takes the saved state.
    auto restored = kqvtest::makeProcessor();
    restored->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_EQ(kqvtest::allKitPaths(*restored->engine), kqvtest::allKitPaths(engine));
    EXPECT_EQ(restored->getPatternName(3), juce::String::fromUTF8(kKitchen));
    EXPECT_EQ(restored->getSampleFolder(), processor->getSampleFolder());
    EXPECT_EQ(frontLength(*restored, 3, 0), 333);

    // Saving the restored processor must give the same bytes, so the round trip neither loses nor
    // adds anything.
    juce::MemoryBlock again;
    restored->getStateInformation(again);
    EXPECT_TRUE(again == state);
}

} // namespace
