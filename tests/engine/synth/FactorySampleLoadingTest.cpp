/*
 * Checks how the engine finds kit samples and the factory 909 set in a data folder. A kit path is
 * tried as given, then below the sample folder, then as its last one, two or three components
 * below that folder. The path is recorded as given under the current pattern, and a failed load
 * keeps the old sample. Engines that load the same factory files share one copy of each file's
 * data, which is freed when the last engine goes.
 */
#include "synth/Synth808.h"

#include "samples/SampleFileReader.h"
#include "support/AudioFileBytes.h"
#include "support/TempFolder.h"
#include "support/TraceSilencer.h"
#include "voices/909/BassDrum909.h"
#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kqv;
using kqvtest::TempFolder;

namespace {

// A mono 16-bit WAV whose frame count tells which file was loaded.
kqvtest::Bytes marked(int frames, uint32_t rate = 44100)
{
    // Every sample holds 1000, so files differ only in length and rate.
    std::vector<int32_t> samples(size_t(frames), 1000);
    return kqvtest::wavFile(1, 16, samples, rate);
}

// Reads record 0 of the part's player in kit 0; a length of 0 means that player is empty.
int loadedLength(Synth808& engine, int part)
{
    return engine.kitPlayers[0][part]->getSampleBuffer(0)->length;
}

// Reads channel 0 straight through the reader to give the length a player is expected to hold, or
// -1 if the read does not return 1.
int fileLength(const std::string& path)
{
    SampleBuffer b;
    return readSampleFile(b, path.c_str(), 0) == 1 ? b.length : -1;
}

class KitLoading : public ::testing::Test {
protected:
    // Each file has its own frame count, and the pairs are placed so that loading one file rather
    // than its twin shows the order. one.wav against dir/one.wav tests one component before two.
    // Kits/kick.wav against Samples/Kits/kick.wav tests two before three. Kits/tom.wav against
    // tom.wav tests the sample folder before tails, and abs.wav tests the absolute path first.
    void SetUp() override
    {
        engine = std::make_unique<Synth808>();
        folder.write("Samples/one.wav", marked(101));
        folder.write("Samples/dir/one.wav", marked(111));
        folder.write("Samples/Kits/kick.wav", marked(102));
        folder.write("Samples/Samples/Kits/kick.wav", marked(103));
        folder.write("Samples/Deep/Kits/snare.wav", marked(104));
        folder.write("Samples/b/c/d/e.wav", marked(105));
        folder.write("Samples/lonely.wav", marked(106));
        folder.write("elsewhere/abs.wav", marked(107));
        folder.write("Samples/abs.wav", marked(108));
        folder.write("Samples/Kits/tom.wav", marked(109));
        folder.write("Samples/tom.wav", marked(110));
        // The sample folder is passed with its trailing separator.
        samples = folder.path() + "/Samples/";
        engine->setDataFolder(samples.c_str());
    }

    kqvtest::TraceSilencer quiet;
    TempFolder folder;
    std::string samples;
    std::unique_ptr<Synth808> engine;
};

TEST_F(KitLoading, CandidatesAreTriedInOrder)
{
    // 1 + 240 + 1 characters plus the 13 of "Kits/kick.wav" make exactly 255, while the 300 'y'
    // case comes to 320.
    const std::string longDirectory = "/" + std::string(240, 'x') + "/";
    struct Case {
        const char* name;
        std::string path;
        int expectedLength; // 0: fails and the player stays empty
    };
    const Case cases[] = {
        {"absolute path first", folder.file("elsewhere/abs.wav"), 107},
        {"relative to the sample folder before tails", "Kits/tom.wav", 109},
        {"no separator, below the sample folder", "lonely.wav", 106},
        {"no separator, missing", "missing.wav", 0},
        {"last component before two", "/gone/dir/one.wav", 101},
        {"last two components before three", "D:\\old\\Samples\\Kits\\kick.wav", 102},
        {"last three components", "C:\\x\\Deep\\Kits\\snare.wav", 104},
        {"mixed separators", "C:/x\\Deep/Kits\\snare.wav", 104},
        {"four components are not tried", "C:\\a\\b\\c\\d\\e.wav", 0},
        {"trailing separator names no file", "C:\\a\\Kits\\", 0},
        {"a long path still tries its tails", longDirectory + "Kits/kick.wav", 102},
        {"a path beyond 255 characters is refused, never cut", std::string(300, 'y') + "/Deep/Kits/snare.wav", 0},
        {"non-ASCII names", "C:\\Küche\\Deep\\Kits\\snare.wav", 104},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case keeps one case's sample or recorded path from reaching the next.
        auto e = std::make_unique<Synth808>();
        e->setDataFolder(samples.c_str());
        // The result must be true exactly when a length is expected.
        EXPECT_EQ(e->loadKitSample(2, c.path.c_str()), c.expectedLength != 0);
        EXPECT_EQ(loadedLength(*e, 2), c.expectedLength);
        // The path recorded is the one given, not the one that worked.
        const std::string recorded = c.expectedLength ? c.path : "";
        EXPECT_EQ(e->kitPaths.path(0, 2), recorded);
    }
}

TEST_F(KitLoading, CandidatesThatDoNotFitAreSkipped)
{
    // A 250-character sample folder leaves no room for the candidates below
    // it, though the file is there: nothing loads and nothing overflows.
    TempFolder deep;
    // The temporary path, two separators and the name add up to 250 characters, as the assertion
    // checks.
    const std::string name(250 - deep.path().size() - 2, 'z');
    const std::string longFolder = deep.path() + "/" + name + "/";
    ASSERT_EQ(longFolder.size(), 250u);
    deep.write(name + "/Kits/kick.wav", marked(120));
    engine->setDataFolder(longFolder.c_str());
    // The three forms are a relative path, one whose tail matches, and the full path itself. The
    // full path is 250 + 13 = 263 characters, so it is refused as well.
    for (const std::string& path : {std::string("Kits/kick.wav"), std::string("/gone/Kits/kick.wav"),
                                    longFolder + "Kits/kick.wav"})
        EXPECT_FALSE(engine->loadKitSample(0, path.c_str())) << path;
    EXPECT_EQ(loadedLength(*engine, 0), 0);

    // Without a sample folder only the path itself is tried.
    engine->setDataFolder("");
    // The relative path fails while the absolute one loads.
    EXPECT_FALSE(engine->loadKitSample(3, "Kits/kick.wav"));
    EXPECT_TRUE(engine->loadKitSample(3, folder.file("Samples/Kits/kick.wav").c_str()));

    // Parts outside 0..10 and no path load nothing.
    engine->setDataFolder(samples.c_str());
    EXPECT_FALSE(engine->loadKitSample(11, "Kits/kick.wav"));
    EXPECT_FALSE(engine->loadKitSample(-1, "Kits/kick.wav"));
    EXPECT_FALSE(engine->loadKitSample(0, nullptr));
}

TEST_F(KitLoading, AFailedLoadKeepsWhatPlays)
{
    // Part 4 first gets the 102-frame kick, so that each failure below can be checked against it.
    ASSERT_TRUE(engine->loadKitSample(4, "Kits/kick.wav"));
    // The file exists but holds only a cut-off header, so the failure comes from reading it rather
    // than from finding it.
    folder.write("Samples/broken.wav", kqvtest::Bytes{'R', 'I', 'F', 'F', 0, 0});
    for (const char* bad : {"missing/none.wav", "broken.wav", ""}) {
        EXPECT_FALSE(engine->loadKitSample(4, bad)) << bad;
        EXPECT_EQ(loadedLength(*engine, 4), 102) << bad;
        EXPECT_STREQ(engine->kitPaths.path(0, 4).c_str(), "Kits/kick.wav") << bad;
        EXPECT_TRUE(engine->kitPlayers[0][4]->isLoaded()) << bad;
    }
}

TEST_F(KitLoading, KitLoadsIntoTheFirstKitAndRecordsUnderTheCurrentPattern)
{
    // A 22050 Hz file shows that a kit sample keeps its own source rate.
    folder.write("Samples/slow.wav", marked(130, 22050));
    // Zero-initialised, so every entry not set below is an empty string.
    char paths[kPartCount][kKitPathLength] = {};
    std::strcpy(paths[0], "Kits/kick.wav");
    std::strcpy(paths[1], "missing.wav");
    // Only the last component exists below the sample folder, so this path loads through its tail.
    std::strcpy(paths[2], "D:\\old\\slow.wav");
    // paths[3] stays empty.
    engine->kitPlayers[0][0]->setPlayStart(500);
    // Paths recorded under pattern 5 beforehand show what a failed or empty entry leaves behind.
    engine->kitPaths.setPath(5, 1, "old/snare.wav");
    engine->kitPaths.setPath(5, 3, "old/tom.wav");
    // Pattern 5 is current, so paths are recorded there even though samples load into kit 0, as
    // the check of kit 5 below shows.
    engine->selectPattern(5);

    kqvtest::TraceCapture capture;
    // The call returns true even though some entries fail.
    EXPECT_TRUE(engine->loadKitSamples(paths));

    EXPECT_EQ(loadedLength(*engine, 0), 102);
    EXPECT_EQ(engine->kitPlayers[0][0]->getPlayStart(), 0);
    EXPECT_EQ(loadedLength(*engine, 2), 130);
    // A kit sample plays at its own rate.
    EXPECT_EQ(engine->kitPlayers[0][2]->getSourceSampleRate(), 22050.0f);
    EXPECT_EQ(engine->kitPlayers[5][0]->getSampleBuffer(0)->length, 0);

    EXPECT_STREQ(engine->kitPaths.path(5, 0).c_str(), "Kits/kick.wav");
    EXPECT_STREQ(engine->kitPaths.path(5, 1).c_str(), "old/snare.wav"); // failed: the old path stays
    EXPECT_STREQ(engine->kitPaths.path(5, 2).c_str(), "D:\\old\\slow.wav");
    EXPECT_STREQ(engine->kitPaths.path(5, 3).c_str(), "old/tom.wav");   // empty: untouched
    // Pattern 0's row stays empty because recording follows the current pattern.
    EXPECT_STREQ(engine->kitPaths.path(0, 0).c_str(), "");

    // Each path is printed followed by a space, so an empty entry prints two spaces and counts as
    // failed.
    std::string expected = "Loading sample 0: Kits/kick.wav \n... success\n"
                           "Loading sample 1: missing.wav \n... failed\n"
                           "Loading sample 2: D:\\old\\slow.wav \n... success\n"
                           "Loading sample 3:  \n... failed\n";
    for (int i = 4; i < kPartCount; ++i)
        expected += "Loading sample " + std::to_string(i) + ":  \n... failed\n";
    // The reader's own lines come between; the loader's lines keep their order.
    std::string loaderLines;
    size_t at = 0;
    // rfind with position 0 is a prefix test, keeping only the loader's "Loading sample" and "..."
    // lines.
    while (at < capture.text.size()) {
        const size_t end = capture.text.find('\n', at);
        const std::string line = capture.text.substr(at, end - at + 1);
        if (line.rfind("Loading sample", 0) == 0 || line.rfind("...", 0) == 0)
            loaderLines += line;
        at = end + 1;
    }
    EXPECT_EQ(loaderLines, expected);
}

TEST_F(KitLoading, RestoringFromACopyOfTheKitPaths)
{
    engine->kitPaths.setPath(0, 0, "Kits/kick.wav");
    KitPathRow paths;
    // Copies pattern 0's row of recorded paths into a plain array, which is then fed back as a
    // kit.
    engine->kitPaths.copyRow(0, paths);
    // An entry that fills its whole buffer is no path.
    std::memset(paths[1], 'a', kKitPathLength);
    EXPECT_TRUE(engine->loadKitSamples(paths));
    // Loading from the copy records the same path again under the current pattern.
    EXPECT_STREQ(engine->kitPaths.path(0, 0).c_str(), "Kits/kick.wav");
    EXPECT_EQ(loadedLength(*engine, 0), 102);
    EXPECT_EQ(loadedLength(*engine, 1), 0);
}

class FactoryLoading : public ::testing::Test {
protected:
    // A single generated data folder serves the whole suite: it is created before the first test
    // and deleted after the last.
    static void SetUpTestSuite() { data = new kqvtest::GeneratedDataFolder(); }
    static void TearDownTestSuite()
    {
        delete data;
        data = nullptr;
    }
    static kqvtest::GeneratedDataFolder* data;
    kqvtest::TraceSilencer quiet;
};

kqvtest::GeneratedDataFolder* FactoryLoading::data = nullptr;

TEST_F(FactoryLoading, FillsThePlayersTheBassDrumAndTheMetalSource)
{
    // Every check below depends on the generated files, so their creation is asserted first.
    ASSERT_TRUE(data->ok());
    auto engine = std::make_unique<Synth808>();
    engine->setDataFolder(data->samplesFolder().c_str());
    EXPECT_TRUE(engine->loadFactorySamples());

    const std::string dir = data->samplesFolder() + "909/";
    const char* const playerFiles[kFactory909PlayerCount] = {
        "BD-Tune0-Attack0-Decay100-noclick-cycle_2.wav", "haze-bd909-click3.wav", "haze909-bd-tune100.wav",
        "real909-lt.wav1", "real909-mt.wav", "real909-ht.wav", "909-RS.wav", "CP_2.wav", "CH_Decay100.wav",
        "OH_Decay100.wav", "CR_Tune50.wav", "RD_Tune50.wav", "SD_noise.wav"};
    for (int k = 0; k < kFactory909PlayerCount; ++k) {
        SCOPED_TRACE(playerFiles[k]);
        PCMPlayer& player = *engine->factory909Players[k];
        EXPECT_TRUE(player.isLoaded());
        EXPECT_EQ(player.getSourceSampleRate(), 44100.0f);
        if (k == 0)
            continue; // records 0 and 1 hold BD0 and BD1
        // Both records are compared with the file's channel 0 length, so the two channels must be
        // the same length.
        EXPECT_EQ(player.getSampleBuffer(0)->length, fileLength(dir + playerFiles[k]));
        EXPECT_EQ(player.getSampleBuffer(1)->length, fileLength(dir + playerFiles[k]));
    }
    // The nine kick variants fill records 0 to 8 of player 0, each its own file.
    for (int j = 0; j < 9; ++j) {
        const SampleBuffer* record = engine->factory909Players[0]->getSampleBuffer(j);
        EXPECT_TRUE(record->loaded) << j;
        EXPECT_EQ(record->length, fileLength(dir + "BD" + std::to_string(j) + ".wav")) << j;
    }
    SampleBuffer variant;
    // BD3 is read again and compared byte for byte with record 3, so the data, not just its
    // length, must come from that file.
    ASSERT_EQ(readSampleFile(variant, (dir + "BD3.wav").c_str(), 0), 1);
    EXPECT_EQ(std::memcmp(variant.data.get(), engine->factory909Players[0]->getSampleBuffer(3)->data.get(),
                          sizeof(float) * size_t(variant.length)),
              0);

    // The 909 bass drum fills its two records from two separate files.
    EXPECT_EQ(engine->bassDrum909->getSampleBuffer(0)->length, fileLength(dir + "Haze909_BD_Cycle.wav"));
    EXPECT_EQ(engine->bassDrum909->getSampleBuffer(1)->length,
              fileLength(dir + "haze-bd909.wav-click-vs-noclick_2.wav"));
}

TEST_F(FactoryLoading, EnginesShareOneCopyOfTheFilesAndPlayAsASingleOne)
{
    ASSERT_TRUE(data->ok());
    // The 909 model on every part plays the factory players and the 909
    // bass drum, the engine's own reader's data; BD and SD on every step.
    auto render = [](Synth808& engine) {
        // A fixed seed makes renders of separate engines comparable sample for sample.
        engine.seedRandom(99);
        // Every part gets the select value 1/16, with mutes, effects and the filter off, master
        // volume at 0.9 and everything else at 0.5. These values are written into every pattern's
        // stored row.
        auto valueOf = [](int i) {
            if (i >= kBDselect && i < kBDselect + kPartCount)
                return 1.0f / 16.0f;
            if ((i >= kBDmute && i < kBDmute + kPartCount) || (i >= kBDfx && i < kBDfx + kPartCount) || i == kPCFenable)
                return 0.0f;
            return i == kMasterVolume ? 0.9f : 0.5f;
        };
        for (int i = 0; i < kEngineParameterCount; ++i)
            for (auto& stored : engine.patternParameters)
                stored[i] = valueOf(i);
        Pattern& pattern = engine.patterns[0];
        // Each row from BD to CH hits every third step, offset by its row number.
        for (int s = 0; s < 16; ++s)
            for (int row = BD; row <= CH; ++row)
                pattern.steps[s].rows[row] = uint8_t((s + row) % 3 == 0 ? 1 : 0);
        engine.running = 1;
        std::vector<float> left(44100), right(44100);
        // One second at 44100 samples in blocks of 512; the last block holds 44100 - 86 * 512 = 68
        // samples.
        for (int at = 0; at < 44100; at += 512) {
            OutputPair pairs[kOutputPairCount];
            pairs[0] = {left.data() + at, right.data() + at};
            engine.render(pairs, 2, std::min(512, 44100 - at));
        }
        // Right is appended to left so the whole render compares as a single vector.
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    auto loaded = [&] {
        auto engine = std::make_unique<Synth808>();
        engine->setDataFolder(data->samplesFolder().c_str());
        engine->loadFactorySamples();
        return engine;
    };

    std::vector<float> alone;
    // The weak pointer watches a record's shared data without keeping it alive, so it expires once
    // the single engine is destroyed at the end of the block.
    std::weak_ptr<const float[]> samples;
    {
        auto single = loaded();
        alone = render(*single);
        samples = single->factory909Players[2]->getSampleBuffer(0)->data;
    }
    EXPECT_TRUE(samples.expired()) << "freed when the last engine goes";

    auto first = loaded();
    auto second = loaded();
    auto third = loaded();
    // Equal data pointers in the first and third engines show that each record is one shared copy.
    for (int k = 0; k < kFactory909PlayerCount; ++k)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(third->factory909Players[k]->getSampleBuffer(r)->data.get(),
                      first->factory909Players[k]->getSampleBuffer(r)->data.get())
                << "player " << k << " record " << r;
    EXPECT_EQ(third->bassDrum909->getSampleBuffer(0)->data.get(), first->bassDrum909->getSampleBuffer(0)->data.get());
    // What is shared is each file's own channel.
    SampleBuffer right;
    // Reads channel 1 of the rim shot file to match it against player 6's record 1.
    ASSERT_EQ(readSampleFile(right, (data->samplesFolder() + "909/909-RS.wav").c_str(), 1), 1);
    const SampleBuffer* sharedRight = third->factory909Players[6]->getSampleBuffer(1);
    ASSERT_EQ(sharedRight->length, right.length);
    EXPECT_EQ(std::memcmp(sharedRight->data.get(), right.data.get(), sizeof(float) * size_t(right.length)), 0);
    // The first engine renders before the third, to show that another engine playing the shared
    // data does not change the third's output.
    render(*first);
    const std::vector<float> ofThree = render(*third);
    // A peak above 0.2 makes sure the equality below does not compare two silent renders.
    EXPECT_GT(*std::max_element(alone.begin(), alone.end()), 0.2f);
    EXPECT_TRUE(ofThree == alone) << "the third of three engines plays exactly as a single one";
}

TEST_F(FactoryLoading, AMissingOrTooLongSampleFolderLoadsNothing)
{
    TempFolder empty;
    // 250 slashes push the folder past the length the engine accepts.
    const std::string tooLong = data->samplesFolder() + std::string(250, '/');
    for (const std::string& folder : {empty.path() + "/Samples/", std::string("/no/such/folder/"), tooLong}) {
        auto engine = std::make_unique<Synth808>();
        engine->setDataFolder(folder.c_str());
        // The call still returns true, while every player and the bass drum stay empty.
        EXPECT_TRUE(engine->loadFactorySamples());
        for (const auto& player : engine->factory909Players) {
            EXPECT_FALSE(player->isLoaded());
            EXPECT_EQ(player->getSampleBuffer(0)->length, 0);
        }
        EXPECT_EQ(engine->bassDrum909->getSampleBuffer(0)->length, 0);
    }
}

} // namespace
