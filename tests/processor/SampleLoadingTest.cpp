// Sample files into players: what a decode puts into the two records of a
// pair, the bounds that refuse a source, the kit-path fallbacks of
// loadSample, and the rule that a failed load leaves a player as it was.

#include "processor/PluginProcessor.h"
#include "processor/samples/SampleDecoder.h"
#include "processor/samples/SamplePathCandidates.h"
#include "support/ScopedDataFolder.h"
#include "support/TestAudioFiles.h"

#include "util/Trace.h"
#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using kqvtest::testChannels;
using kqvtest::writeAudioFile;
using kqvtest::writeMono;
using Format = kqvtest::AudioFileFormat;

struct Loader : ::testing::Test {
    testing_support::ScopedDataFolder data;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    kqv::Synth808& engine = *processor->engine;

    // The bank is the pattern. The player is taken from the processor's own engine.
    kqv::PCMPlayer& kit(int bank, int part) { return *engine.kitPlayers[bank][part]; }

    // A record's length is the frame count of the sample it holds, and 0 means empty.
    static int frontLength(kqv::PCMPlayer& player, int record) { return player.getSampleBuffer(record)->length; }
};

// A reader that claims whatever a hostile header says.
class ClaimingReader : public juce::AudioFormatReader {
public:
    // No stream lies behind the reader. Channels, length and rate are whatever the case says, so
    // decodeSample sees only these header values.
    ClaimingReader(int channels, juce::int64 frames, double rate) : juce::AudioFormatReader(nullptr, "claims")
    {
        numChannels = unsigned(channels);
        lengthInSamples = frames;
        sampleRate = rate;
        bitsPerSample = 16;
    }
    // Writes zeros for the requested span of every non-null destination channel and always reports
    // success.
    bool readSamples(int* const* dest, int destChannels, int startOffset, juce::int64, int count) override
    {
        for (int c = 0; c < destChannels; ++c)
            if (dest[c] != nullptr)
                std::fill(dest[c] + startOffset, dest[c] + startOffset + count, 0);
        return true;
    }
};

} // namespace

TEST(SampleDecoder, RefusesSourcesOutsideItsBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int channels;
        juce::int64 frames;
        double rate;
        bool decodes;
    };
    // A source decodes only with 1 to kMaxDecodedFrames frames, at least one channel and a rate
    // that is positive, a number and not absurd. Six channels still decode, keeping two.
    const Case cases[] = {
        {"ordinary", 2, 1000, 44100.0, true},
        {"many channels keep two", 6, 1000, 48000.0, true},
        {"one frame", 1, 1, 44100.0, true},
        {"longest", 1, kqv::kMaxDecodedFrames, 44100.0, true},
        {"too long", 2, kqv::kMaxDecodedFrames + 1, 44100.0, false},
        {"huge", 2, juce::int64(1) << 40, 44100.0, false},
        {"empty", 2, 0, 44100.0, false},
        {"negative length", 2, -5, 44100.0, false},
        {"no channel", 0, 1000, 44100.0, false},
        {"zero rate", 1, 1000, 0.0, false},
        {"negative rate", 1, 1000, -44100.0, false},
        {"rate not a number", 1, 1000, nan, false},
        {"absurd rate", 1, 1000, 1.0e9, false},
    };
    for (const auto& c : cases) {
        ClaimingReader reader(c.channels, c.frames, c.rate);
        kqv::DecodedSample decoded;
        EXPECT_EQ(kqv::decodeSample(reader, decoded), c.decodes) << c.what;
        // A decoded first channel exists exactly when decoding succeeds, so a refusal leaves
        // nothing behind.
        EXPECT_EQ(decoded.channels[0] != nullptr, c.decodes) << c.what;
        if (c.decodes) {
            // The second channel exists even for a mono source and has the source's full length.
            EXPECT_EQ(decoded.channels[1]->length, c.frames) << c.what;
        }
    }
}

TEST_F(Loader, DecodeFillsBothRecordsOfThePair)
{
    struct Case {
        const char* what;
        Format format;
        int channels;
        int bits;
        double rate;
        float left;  // expected first values
        float right;
    };
    const Case cases[] = {
        {"mono plays on both sides", Format::wav, 1, 16, 44100.0, 0.1f, 0.1f},
        {"stereo", Format::wav, 2, 24, 48000.0, 0.1f, 0.2f},
        {"three channels give the first two", Format::wav, 3, 16, 22050.0, 0.1f, 0.2f},
        {"floating point", Format::wav, 2, 32, 96000.0, 0.1f, 0.2f},
        {"AIFF", Format::aiff, 1, 16, 44100.0, 0.1f, 0.1f},
    };
    int part = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The part number goes into the file name and the frame count, so each case has its own
        // file, length and player.
        const auto file = data.file("Samples/case" + juce::String(part) + (c.format == Format::aiff ? ".aif" : ".wav"));
        const int frames = 300 + part;
        writeAudioFile(file, c.format, testChannels(c.channels, frames), c.rate, c.bits);
        // The gain set before the load becomes the player's output gain.
        processor->setSampleGain(0.7f);

        kqv::PCMPlayer& player = kit(3, part);
        ASSERT_TRUE(processor->loadSampleFromFile(&player, file.getFullPathName().toRawUTF8()));
        const kqv::SampleBuffer* left = player.getSampleBuffer(0);
        const kqv::SampleBuffer* right = player.getSampleBuffer(1);
        ASSERT_EQ(left->length, frames);
        ASSERT_EQ(right->length, frames);
        EXPECT_NEAR(left->data[0], c.left, 1e-3f);
        EXPECT_NEAR(right->data[0], c.right, 1e-3f);
        // The last right value follows the test ramp. For example, 302 frames give 0.2 + 0.0001 ×
        // (301 % 100), which is 0.2001.
        EXPECT_NEAR(right->data[frames - 1], c.right + 0.0001f * float((frames - 1) % 100), 1e-3f);
        EXPECT_FLOAT_EQ(player.getSourceSampleRate(), float(c.rate));
        EXPECT_FLOAT_EQ(player.getOutputGain(), 0.7f);
        ++part;
    }
}

TEST_F(Loader, LoadSampleFindsMovedFilesAndRecordsThePathAsGiven)
{
    // Each file's length names it.
    writeMono(data.file("Samples/Kits/kick.wav"), 201);
    writeMono(data.file("Samples/Deep/Kits/tom.wav"), 202);
    writeMono(data.file("Samples/hat.wav"), 203);
    // The last component alone is tried first, so Samples/hat.wav (203) wins over
    // Samples/Kits/hat.wav (204).
    writeMono(data.file("Samples/Kits/hat.wav"), 204); // a longer tail loses to a shorter one
    writeMono(data.file("Patterns/Kits/snare.wav"), 205);
    writeMono(data.file("Patterns/sub/clap.wav"), 206);
    writeMono(data.file("Samples/plain.wav"), 207);
    const juce::File absolute = data.file("Elsewhere/abs.wav");
    writeMono(absolute, 208);

    struct Case {
        std::string stored;
        int expectedLength; // 0: not loaded
    };
    const std::string absolutePath = absolute.getFullPathName().toStdString();
    const Case cases[] = {
        {absolutePath, 208},
        {"C:\\old\\Samples\\Kits\\kick.wav", 201},                 // last two components
        {"D:/x/y/Deep\\Kits/tom.wav", 202},                         // last three, mixed separators
        {"E:\\anything\\Kits\\hat.wav", 203},                       // the last component first
        {"/gone/Kits/snare.wav", 205},                              // beside the patches
        {"sub/clap.wav", 206},                                      // relative to the patch folder
        {"plain.wav", 207},                                         // no separator: under Samples
        {"C:\\old\\Samples\\Kits\\missing.wav", 0},
        {"C:relative-on-a-drive.wav", 0},
        {"", 0},
        {std::string(300, 'x'), 0},                                 // does not fit a kit path
    };
    // The 11 cases fill parts 0 to 10, one part each.
    static_assert(sizeof(cases) / sizeof(cases[0]) == kqv::kPartCount, "one part per case");
    int part = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const int bank = 9;
        // A failed load must leave this earlier path in place, while a successful one records the
        // path exactly as stored.
        engine.kitPaths.setPath(bank, part, "previous");
        EXPECT_EQ(processor->loadSample(part, bank, c.stored.c_str()), c.expectedLength != 0);
        EXPECT_EQ(frontLength(kit(bank, part), 0), c.expectedLength);
        EXPECT_EQ(frontLength(kit(bank, part), 1), c.expectedLength);
        EXPECT_STREQ(engine.kitPaths.path(bank, part).c_str(), c.expectedLength != 0 ? c.stored.c_str() : "previous");
        // Bank 10 is checked after each load into bank 9, and must stay empty.
        EXPECT_EQ(frontLength(kit(bank + 1, part), 0), 0) << "other patterns' players untouched";
        ++part;
    }
    // Part 11, pattern 128 and part -1 lie outside the players, so each is refused.
    EXPECT_FALSE(processor->loadSample(11, 0, absolutePath.c_str()));
    EXPECT_FALSE(processor->loadSample(0, 128, absolutePath.c_str()));
    EXPECT_FALSE(processor->loadSample(-1, 0, absolutePath.c_str()));
}

TEST(SamplePathCandidates, OnlyAbsolutePathsInTheGivenOrder)
{
    const juce::File patterns("/data/Patterns");
    auto names = [](const std::vector<juce::File>& files) {
        juce::StringArray out;
        for (const auto& f : files)
            out.add(f.getFullPathName());
        return out.joinIntoString("|");
    };
    // The order is the last component under Samples and then under Patterns, then the last two
    // components in the same order, then the whole path with "/" separators under Samples.
    EXPECT_EQ(names(kqv::samplePathCandidates("C:\\a\\b.wav", "/data/Samples/", patterns)),
              "/data/Samples/b.wav|/data/Patterns/b.wav|/data/Samples/a/b.wav|/data/Patterns/a/b.wav"
              "|/data/Samples/C:/a/b.wav");
    // Without a data folder nothing relative is tried.
    EXPECT_EQ(names(kqv::samplePathCandidates("C:\\a\\b.wav", "", juce::File())), "");
    EXPECT_EQ(names(kqv::samplePathCandidates("/abs/b.wav", "", juce::File())), "/abs/b.wav");
    EXPECT_EQ(kqv::patternFolderCandidate("x.wav", juce::File()), juce::File());
    EXPECT_EQ(kqv::patternFolderCandidate("sub\\x.wav", patterns).getFullPathName(), "/data/Patterns/sub/x.wav");
    // A tail of 2 from three components gives the last two, joined with "/". Asking for 3 gives an
    // empty string.
    EXPECT_EQ(kqv::pathTail("a\\b/c", 2), "b/c");
    EXPECT_EQ(kqv::pathTail("a\\b/c", 3), "");
}

TEST_F(Loader, FailedLoadLeavesAPlayingPlayerAsItWas)
{
    const juce::File good = data.file("Samples/good.wav");
    writeMono(good, 4000);
    const juce::File broken = data.file("Samples/broken.wav");
    broken.replaceWithText("RIFF this is no audio at all");

    kqv::PCMPlayer& player = kit(0, 0);
    kqv::PCMPlayer& reference = kit(0, 1);
    // Both players hold the same sample and are triggered together, so any change to one shows up
    // as a difference between them.
    ASSERT_TRUE(processor->loadSample(0, 0, good.getFullPathName().toRawUTF8()));
    ASSERT_TRUE(processor->loadSample(1, 0, good.getFullPathName().toRawUTF8()));
    player.trigger(1);
    reference.trigger(1);

    // Ticks both players n frames and requires every output frame to match. It returns the energy
    // of the first player's left side.
    auto tickBoth = [&](int n) {
        float energy = 0.0f;
        for (int i = 0; i < n; ++i) {
            float a[2] = {}, b[2] = {};
            player.tick(a);
            reference.tick(b);
            EXPECT_EQ(a[0], b[0]);
            EXPECT_EQ(a[1], b[1]);
            energy += a[0] * a[0];
        }
        return energy;
    };
    EXPECT_GT(tickBoth(500), 0.0f) << "the sample sounds";

    // The pointer is kept so the check below can show the front record is the same object, not a
    // copy.
    const kqv::SampleBuffer* before = player.getSampleBuffer(0);
    EXPECT_FALSE(processor->loadSampleFromFile(&player, broken.getFullPathName().toRawUTF8()));
    EXPECT_FALSE(processor->loadSample(0, 0, broken.getFullPathName().toRawUTF8()));
    EXPECT_FALSE(processor->loadSample(0, 0, "/no/such/file.wav"));
    // loadSampleFromFile refuses a relative path outright.
    EXPECT_FALSE(processor->loadSampleFromFile(&player, "relative/file.wav"));
    EXPECT_EQ(player.getSampleBuffer(0), before);
    EXPECT_STREQ(engine.kitPaths.path(0, 0).c_str(), good.getFullPathName().toRawUTF8());
    EXPECT_GT(tickBoth(500), 0.0f) << "and goes on as if nothing happened";
}

TEST_F(Loader, TheBackSetKeepsThePreviousPair)
{
    kqv::PCMPlayer& player = kit(2, 4);
    // Each load moves the previous front pair into the back set. The first pass finds an empty
    // back pair of length 0.
    for (int frames : {101, 102, 103}) {
        const juce::File file = data.file("Samples/take" + juce::String(frames) + ".wav");
        writeMono(file, frames);
        const int previous = frontLength(player, 0);
        ASSERT_TRUE(processor->loadSample(4, 2, file.getFullPathName().toRawUTF8()));
        EXPECT_EQ(frontLength(player, 0), frames);
        EXPECT_EQ(player.getBackBuffer(0)->length, previous);
        EXPECT_EQ(player.getBackBuffer(1)->length, previous);
    }
}

TEST_F(Loader, SampleSetLoadsEachPartAndTracesIt)
{
    const juce::File kick = data.file("Samples/kick.wav");
    writeMono(kick, 150);
    kqv::KitPathRow paths = {};
    // Part 0 gets an absolute path and part 1 stays empty. Part 2's Windows path is found by its
    // last component, and part 3 fills its whole slot with no terminator and must not load.
    std::snprintf(paths[0], sizeof paths[0], "%s", kick.getFullPathName().toRawUTF8());
    std::snprintf(paths[2], sizeof paths[2], "%s", "Kits\\kick.wav"); // found as Samples/kick.wav
    std::memset(paths[3], 'z', sizeof paths[3]);                     // unterminated

    std::string lines;
    kqv::setTraceSink([&lines](const std::string& line) { lines += line; });
    // The set reports success although some of its parts fail.
    EXPECT_TRUE(processor->loadSampleSet(5, paths));
    kqv::resetTraceSink();

    EXPECT_EQ(frontLength(kit(5, 0), 0), 150);
    EXPECT_EQ(frontLength(kit(5, 1), 0), 0);
    EXPECT_EQ(frontLength(kit(5, 2), 0), 150);
    EXPECT_EQ(frontLength(kit(5, 3), 0), 0);
    EXPECT_STREQ(engine.kitPaths.path(5, 2).c_str(), "Kits\\kick.wav");
    const std::string first = "Loading sample 0: " + kick.getFullPathName().toStdString() + " \n... success\n";
    // rfind from position 0 matches only at the start, so the trace must begin with part 0's line.
    EXPECT_EQ(lines.rfind(first, 0), 0u) << lines.substr(0, 200);
    EXPECT_NE(lines.find("Loading sample 1:  \n... failed\n"), std::string::npos);
    // A line for part 10 shows every part, empty ones included, is traced.
    EXPECT_NE(lines.find("Loading sample 10:  \n"), std::string::npos);
}
