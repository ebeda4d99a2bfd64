// The factory patches of the generated data folder: each one loads through
// the processor's patch loading, plays every part it programs, and brings
// exactly what its four files hold, also when it follows another patch.

#include "FactoryPatch.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"

#include "patterns/KitFile.h"
#include "patterns/PatternTextFile.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/formats/AutomationFile.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/TextFileIO.h"
#include "util/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const juce::File kDataFolder{juce::String(KQV_GENERATED_DATA_DIR)};

juce::File patchFolder()
{
    return kDataFolder.getChildFile("Patterns");
}

// The four files of a patch as the program's own readers see them.
struct PatchFiles {
    std::string path;
    kqv::Pattern pattern;
    std::vector<kqv::ParameterAssignment> parameters;
    char kit[kqv::kPartCount][kqv::kKitPathSize] = {};
    std::vector<kqv::AutomationPoint> automation;
};

std::string companion(const std::string& kqvPath, const char* extension)
{
    return kqvPath.substr(0, kqvPath.size() - 4) + extension;
}

PatchFiles readPatchFiles(const juce::File& file)
{
    PatchFiles files;
    files.path = file.getFullPathName().toStdString();
    EXPECT_EQ(kqv::readPatternTextFile(files.pattern, files.path.c_str()), 1) << files.path;
    std::string parameterText;
    EXPECT_TRUE(kqv::readTextFile(companion(files.path, ".kqvp").c_str(), kqv::kMaxParameterFileBytes, parameterText)) << files.path;
    files.parameters = kqv::parseParameterText(parameterText.data(), parameterText.size());
    EXPECT_TRUE(kqv::readKitFile(files.kit, companion(files.path, ".pcm").c_str())) << files.path;
    EXPECT_TRUE(kqv::readAutomationFile(files.automation, companion(files.path, ".pcf").c_str())) << files.path;
    return files;
}

std::vector<juce::File> patchFiles()
{
    const auto found = patchFolder().findChildFiles(juce::File::findFiles, false, "*.kqv");
    std::vector<juce::File> files(found.begin(), found.end());
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a row of the pattern has a hit within its length.
bool rowPlays(const kqv::Pattern& pattern, int row)
{
    for (int s = 0; s < pattern.getLength(); ++s)
        if ((pattern.steps[s].rows[row] & kqv::kStepCodeMask) != 0)
            return true;
    return false;
}

// The current pattern of the processor holds the patch: its steps, every
// parameter of the parameter file (the file names all of them but the master
// volume), its kit paths (naming sample files of the data folder) and its
// automation, and no other automation point.
void expectProcessorHolds(PluginProcessor& processor, const PatchFiles& files)
{
    SCOPED_TRACE(files.path);
    const kqv::Synth808& engine = *processor.engine;
    const int c = engine.currentPattern;

    const kqv::Pattern& pattern = engine.patterns[c];
    ASSERT_EQ(pattern.length, files.pattern.length);
    EXPECT_EQ(pattern.scale, files.pattern.scale);
    EXPECT_EQ(pattern.shuffle, files.pattern.shuffle);
    EXPECT_EQ(std::memcmp(pattern.steps, files.pattern.steps, sizeof(kqv::PatternStep) * size_t(pattern.length)), 0);

    std::vector<bool> named(kqv::kEngineParameterCount, false);
    for (const kqv::ParameterAssignment& a : files.parameters) {
        named[size_t(a.index)] = true;
        EXPECT_NEAR(kqv::getHostParameter(processor, a.index), a.value, 1e-6f) << a.index;
        EXPECT_NEAR(engine.getPatternParameter(a.index, c), a.value, 1e-6f) << a.index;
    }
    for (int i = 0; i < kqv::kEngineParameterCount; ++i)
        EXPECT_TRUE(named[size_t(i)] || i == kqv::kMasterVolume) << "the file leaves out parameter " << i;

    for (int part = 0; part < kqv::kPartCount; ++part) {
        EXPECT_STREQ(engine.kitPaths.path(c, part).c_str(), files.kit[part]) << part;
        if (files.kit[part][0] != '\0') {
            EXPECT_TRUE(kDataFolder.getChildFile("Samples").getChildFile(files.kit[part]).existsAsFile())
                << files.kit[part];
        }
    }

    std::vector<kqv::AutomationPoint> points;
    for (int i = 0; i < engine.automation.searchedCount(); ++i)
        if (engine.automation.points[i].pattern == c && !engine.automation.points[i].isFree())
            points.push_back(engine.automation.points[i]);
    ASSERT_EQ(points.size(), files.automation.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].parameter, files.automation[i].parameter) << i;
        EXPECT_EQ(points[i].step, files.automation[i].step) << i;
        EXPECT_FLOAT_EQ(points[i].value, files.automation[i].value) << i;
    }
}

struct FactoryPatches : ::testing::Test {
    FactoryPatches() { kqv::setTraceSink({}); }
    ~FactoryPatches() override { kqv::resetTraceSink(); }

    // Processors find their samples in the generated data folder.
    testing_support::ScopedEnvironment dataFolder{kqv::kInstallPathVariable,
                                                  kDataFolder.getFullPathName().toRawUTF8()};
};

TEST_F(FactoryPatches, TheFolderHoldsEveryDescribedPatchAndNoOther)
{
    const auto& described = kqvpatch::factoryPatches();
    EXPECT_GE(described.size(), 16u);
    const auto files = patchFiles();
    EXPECT_EQ(files.size(), described.size());
    for (const kqvpatch::FactoryPatch& patch : described)
        for (const char* extension : {".kqv", ".kqvp", ".pcm", ".pcf"})
            EXPECT_TRUE(patchFolder().getChildFile(juce::String(patch.name) + extension).existsAsFile())
                << patch.name << extension;
}

TEST_F(FactoryPatches, EachLoadsIntoAFreshProcessorAndEveryProgrammedPartSounds)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    for (const juce::File& file : patchFiles()) {
        const PatchFiles files = readPatchFiles(file);
        SCOPED_TRACE(files.path);
        auto processor = kqvtest::makeProcessor(rate, blockSize);
        ASSERT_TRUE(processor->enableAllBuses());
        processor->multioutEnabled = 1;
        processor->selectPattern(3);
        ASSERT_TRUE(processor->loadPatch(files.path.c_str()));
        expectProcessorHolds(*processor, files);

        // One pass through the pattern at 120 bpm and a second to ring out.
        const kqv::Pattern& pattern = files.pattern;
        const double stepsPerQuarter[] = {3.0, 6.0, 4.0, 8.0};
        const int samples = int(rate * 0.5 * pattern.getLength() / stepsPerQuarter[pattern.getScale()]) + 22050;
        processor->engine->running = 1;
        std::vector<float> partPeak(kqv::kPartCount, 0.0f);
        float mainPeak = 0.0f;
        bool finite = true;
        for (int done = 0; done < samples; done += blockSize) {
            const auto block = kqvtest::runBlock(*processor, blockSize);
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    finite = finite && std::isfinite(block.getSample(channel, i));
            mainPeak = std::max(mainPeak, kqvtest::peakOf(block, 0));
            for (int part = 0; part < kqv::kPartCount; ++part)
                partPeak[size_t(part)] = std::max(partPeak[size_t(part)], kqvtest::peakOf(block, 2 * (part + 1)));
        }
        EXPECT_TRUE(finite);
        // Audible at the initial master volume, and never so loud that the
        // output limiter cuts it.
        EXPECT_GT(mainPeak, 0.1f);
        EXPECT_LT(mainPeak, 0.99f);
        for (int part = 0; part < kqv::kPartCount; ++part)
            if (rowPlays(pattern, kqv::rowOfPart(part))) {
                EXPECT_GT(partPeak[size_t(part)], 1e-3f) << "part " << part << " is programmed but silent";
            }
    }
}

// A patch with a shuffle amount swings as soon as it is loaded: its pattern
// file turns the shuffle switch on, and the odd steps then sound later than
// with the switch off, so the two renders differ.
TEST_F(FactoryPatches, EveryPatchWithAShuffleAmountSwings)
{
    constexpr int blockSize = 512;
    int swinging = 0;
    for (const juce::File& file : patchFiles()) {
        const PatchFiles files = readPatchFiles(file);
        if (files.pattern.getShuffle() == 0)
            continue;
        SCOPED_TRACE(files.path);
        ++swinging;
        std::vector<float> renders[2];
        for (int switchOn = 1; switchOn >= 0; --switchOn) {
            auto processor = kqvtest::makeProcessor(44100.0, blockSize);
            ASSERT_TRUE(processor->loadPatch(files.path.c_str()));
            kqv::Pattern& pattern = processor->engine->patterns[processor->engine->currentPattern];
            if (switchOn == 1) {
                EXPECT_TRUE(pattern.isShuffleOn());
            }
            pattern.shuffleOn = int8_t(switchOn);
            processor->engine->running = 1;
            for (int done = 0; done < 44100; done += blockSize) {
                const auto block = kqvtest::runBlock(*processor, blockSize);
                renders[switchOn].insert(renders[switchOn].end(), block.getReadPointer(0),
                                         block.getReadPointer(0) + block.getNumSamples());
            }
        }
        EXPECT_NE(renders[1], renders[0]) << "the shuffle switch changes nothing";
    }
    EXPECT_GE(swinging, 2) << "Deep House 808 and Hip-Hop Boom Bap 808 have a shuffle amount";
}

TEST_F(FactoryPatches, APatchLoadedAfterAnotherKeepsNothingOfIt)
{
    // Every patch follows another one in one direction or the other, among
    // them patches with and without kit samples, automation and the filter.
    auto processor = kqvtest::makeProcessor();
    processor->selectPattern(9);
    auto files = patchFiles();
    ASSERT_FALSE(files.empty());
    for (int pass = 0; pass < 2; ++pass) {
        for (const juce::File& file : files) {
            const PatchFiles contents = readPatchFiles(file);
            ASSERT_TRUE(processor->loadPatch(contents.path.c_str()));
            processor->engine->running = 1;
            kqvtest::runBlock(*processor, 4096);
            expectProcessorHolds(*processor, contents);
        }
        std::reverse(files.begin(), files.end());
    }
}

} // namespace

