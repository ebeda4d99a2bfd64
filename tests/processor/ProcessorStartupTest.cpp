// The processor as its constructor leaves it: parameters in the host and in
// every pattern, settings, folders, buses and layouts, the playback pitch
// table; the run switch, pattern selection and editor parameter setting; the
// destructor's version line.

#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedDataFolder.h"

#include "dsp/SharedTables.h"
#include "util/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The data folder is declared first, so it is in place before the processor's constructor looks it
// up.
struct StartedProcessor : ::testing::Test {
    testing_support::ScopedDataFolder data;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    kqv::Synth808& engine = *processor->engine;

    // Reads the host-side value of the parameter at that index.
    float host(int index) const { return kqv::getHostParameter(*processor, index); }
};

// Builds a layout with busCount output buses, each of the given channel set, and no input bus.
juce::AudioProcessor::BusesLayout outputLayout(int busCount, const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    for (int i = 0; i < busCount; ++i)
        layout.outputBuses.add(set);
    return layout;
}

} // namespace

TEST_F(StartedProcessor, DefaultsReachTheHostAndEveryPattern)
{
    EXPECT_FLOAT_EQ(host(33), 0.5f) << "master volume";
    EXPECT_FLOAT_EQ(host(59), 1.0f) << "BD fx starts on although its declared default is off";
    EXPECT_FLOAT_EQ(host(5), 0.5f) << "accent level";
    EXPECT_FLOAT_EQ(host(143), 1.0f) << "master decay";

    // Counts every pattern and parameter pair whose value differs from the processor's default,
    // over the first kDefaultedParameterCount parameters of every pattern. A single count keeps a
    // failure to one line.
    int mismatches = 0;
    for (int p = 0; p < kqv::kPatternCount; ++p)
        for (int i = 0; i < kqv::kDefaultedParameterCount; ++i)
            mismatches += engine.patternParameters[p][i] != processor->parameterDefaults[i];
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(engine.currentPattern, 0);
    EXPECT_EQ(engine.nextPattern, 0);
}

TEST_F(StartedProcessor, SettingsAndFoldersAfterConstruction)
{
    EXPECT_EQ(processor->syncMode, 1);
    EXPECT_EQ(processor->midiMode, 0);
    EXPECT_EQ(processor->patternLock, 0);
    EXPECT_FALSE(processor->running);
    EXPECT_EQ(processor->emulationEngine, 4);
    EXPECT_EQ(processor->numberOfParameters, 166);
    EXPECT_DOUBLE_EQ(processor->tempo, 120.0);
    EXPECT_DOUBLE_EQ(processor->lastHostTicks, -100000000.0);
    EXPECT_DOUBLE_EQ(processor->hostPosition.bpm, 120.0);
    EXPECT_EQ(processor->hostPosition.timeSigNumerator, 4);
    EXPECT_EQ(processor->hostPosition.timeSigDenominator, 4);
    EXPECT_FLOAT_EQ(processor->sampleGain, 1.0f);
    EXPECT_FALSE(processor->midiMapChanged);
    // All 128 controller and key entries start unmapped.
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(processor->midiControllerMap[i], -1);
        EXPECT_EQ(processor->midiKeyMap[i], -1);
    }
    for (int p = 0; p < kqv::kPatternCount; ++p)
        EXPECT_TRUE(processor->getPatternName(p).isEmpty());

    // The data folder with a separator and "Samples/" appended is the processor's sample folder.
    // The engine's folder must hold the same string.
    const juce::String folder = data.folder.getFullPathName() + juce::File::getSeparatorString();
    EXPECT_EQ(juce::String(processor->samplesPath), folder + "Samples/");
    EXPECT_STREQ(engine.dataFolder, processor->samplesPath) << "the engine's sample folder";
}

TEST(ProcessorStartup, SampleFolderTooLongForTheEngineIsNotCut)
{
    // A documents folder deep enough that the sample folder fits the
    // processor's buffer but not the engine's 256 characters.
    testing_support::ScopedDataFolder data;
    juce::File home = data.root;
    // Three levels of 90-character names make the home path longer than 270 characters.
    for (int i = 0; i < 3; ++i)
        home = home.getChildFile(juce::String::repeatedString("h", 90));
    // With the install path variable unset and HOME moved, the data folder is looked up under the
    // deep home.
    testing_support::ScopedEnvironment noInstallPath(kqv::kInstallPathVariable, nullptr);
    testing_support::ScopedEnvironment deepHome("HOME", home.getFullPathName().toRawUTF8());

    PluginProcessor processor;
    ASSERT_TRUE(juce::String(processor.samplesPath).startsWith(home.getFullPathName()));
    // The processor's buffer holds the whole path, which is longer than 255 characters, while the
    // engine gets an empty string instead of a cut path.
    EXPECT_GT(std::strlen(processor.samplesPath), size_t(255));
    EXPECT_STREQ(processor.engine->dataFolder, "") << "a cut folder would name another one";
}

TEST(ProcessorStartup, PlaybackPitchTableAfterTwoProcessors)
{
    testing_support::ScopedDataFolder data;
    auto first = std::make_unique<PluginProcessor>();
    auto second = std::make_unique<PluginProcessor>();
    // The first processor is destroyed before the table is read, so the table must outlive it.
    first.reset(); // the table stays with the process
    struct Entry {
        int index;
        float value;
    };
    // The checked entries fit 0.25 × 2^(index / 128): 128 gives 0.5 and 256 gives 1.0. Index 511
    // gives 0.25 × 2^3.992, which is about 3.978.
    for (const Entry e : {Entry{0, 0.25f}, Entry{128, 0.5f}, Entry{256, 1.0f}, Entry{384, 2.0f}, Entry{511, 3.978398f}})
        EXPECT_NEAR(kqv::pitchTable[e.index], e.value, 1e-5f) << e.index;
}

TEST_F(StartedProcessor, BusesAndChannelNames)
{
    // There are 25 output buses and no input bus.
    ASSERT_EQ(processor->getBusCount(false), 25);
    EXPECT_EQ(processor->getBusCount(true), 0);
    for (int i = 0; i < 25; ++i) {
        auto* bus = processor->getBus(false, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(bus->getName(), "#" + juce::String(i + 1));
        EXPECT_EQ(bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        // Only bus #1 is enabled, by default and after construction, so the total output is 2
        // channels.
        EXPECT_EQ(bus->isEnabledByDefault(), i == 0);
        EXPECT_EQ(bus->isEnabled(), i == 0);
    }
    EXPECT_EQ(processor->getTotalNumOutputChannels(), 2);

    EXPECT_FALSE(processor->canAddBus(false)) << "25 buses are more than 16";
    EXPECT_FALSE(processor->canAddBus(true));
    EXPECT_TRUE(processor->canRemoveBus(false));
    EXPECT_FALSE(processor->canRemoveBus(true));

    // The channel-name and stereo-pair calls are deprecated in JUCE, so the warning is silenced
    // around them. Names are the 1-based channel number.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    EXPECT_EQ(processor->getOutputChannelName(0), "1");
    EXPECT_EQ(processor->getOutputChannelName(49), "50");
    EXPECT_EQ(processor->getInputChannelName(3), "4");
    EXPECT_TRUE(processor->isOutputChannelStereoPair(0));
    EXPECT_FALSE(processor->isOutputChannelStereoPair(2));
    EXPECT_TRUE(processor->isInputChannelStereoPair(5));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST_F(StartedProcessor, OnlyTwentyFiveStereoBusesAreSupported)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
    };
    // Builds the supported 25-bus stereo layout with one bus changed, so each case differs from
    // the accepted one in a single place.
    auto withBus = [&](int index, const juce::AudioChannelSet& set) {
        auto layout = outputLayout(25, stereo);
        layout.outputBuses.getReference(index) = set;
        return layout;
    };
    // A mono input bus is added to the accepted layout. It stays accepted because only the output
    // buses are checked.
    auto withInput = outputLayout(25, stereo);
    withInput.inputBuses.add(juce::AudioChannelSet::mono());
    const Case cases[] = {
        {"25 stereo", outputLayout(25, stereo), true},
        {"24 stereo", outputLayout(24, stereo), false},
        {"none", outputLayout(0, stereo), false},
        {"a mono bus", withBus(7, juce::AudioChannelSet::mono()), false},
        {"a disabled bus", withBus(24, juce::AudioChannelSet::disabled()), false},
        {"a mono main bus", withBus(0, juce::AudioChannelSet::mono()), false},
        {"a 5.1 bus", withBus(3, juce::AudioChannelSet::create5point1()), false},
        {"input buses are not looked at", withInput, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processor->isBusesLayoutSupported(c.layout), c.supported) << c.what;
}

TEST_F(StartedProcessor, RunSwitchResetsThePositionOnlyOnAChange)
{
    // Moves every position field away from zero, so a reset can be told from no change.
    auto move = [this] {
        engine.stepSampleCounter = 7;
        engine.stepPhase = 0.3;
        engine.samplesSinceStart = 99.0;
        engine.currentStep = 5;
    };
    auto positionCleared = [this] {
        return engine.stepSampleCounter == 0 && engine.stepPhase == 0.0 && engine.samplesSinceStart == 0.0
            && engine.currentStep == 0;
    };

    move();
    processor->setRunning(true);
    EXPECT_TRUE(processor->running);
    EXPECT_EQ(engine.running, 1);
    // Starting from stopped clears all four position fields.
    EXPECT_TRUE(positionCleared());

    move();
    processor->setRunning(true);
    // A second start does not reset, so step 5 survives. The stop and the second stop below follow
    // the same rule.
    EXPECT_EQ(engine.currentStep, 5) << "already running: the position stays";

    processor->setRunning(false);
    EXPECT_FALSE(processor->running);
    EXPECT_EQ(engine.running, 0);
    EXPECT_TRUE(positionCleared());

    move();
    processor->setRunning(false);
    EXPECT_EQ(engine.currentStep, 5) << "already stopped: the position stays";
}

TEST_F(StartedProcessor, SelectingAPatternAppliesItsValuesButNotTheMasterVolume)
{
    for (int i = 0; i < kqv::kDefaultedParameterCount; ++i)
        engine.setPatternParameter(i, 127, 0.25f);
    kqv::setHostParameter(*processor, 33, 0.8f);
    engine.appliedParameterPattern = -1;

    // Selecting 200 clamps to 127, the last pattern. Host parameters 6 and 165, the last of the
    // 166, take that pattern's 0.25, while master volume keeps 0.8.
    processor->selectPattern(200);
    EXPECT_EQ(engine.currentPattern, 127);
    EXPECT_EQ(engine.nextPattern, 127);
    EXPECT_EQ(engine.appliedParameterPattern, 127);
    EXPECT_FLOAT_EQ(host(6), 0.25f);
    EXPECT_FLOAT_EQ(host(165), 0.25f);
    EXPECT_FLOAT_EQ(host(33), 0.8f);

    // Selecting -5 clamps to 0, whose values are still the defaults.
    processor->selectPattern(-5);
    EXPECT_EQ(engine.currentPattern, 0);
    EXPECT_FLOAT_EQ(host(6), processor->parameterDefaults[6]);

    // Without pattern parameters nothing changes but the applied pattern.
    processor->usePatternParameters = 0;
    engine.switchPatternImmediately = 0;
    engine.currentPattern = 127;
    engine.appliedParameterPattern = -1;
    // With pattern parameters off, applying only records pattern 127 as applied, and host
    // parameter 6 keeps its default.
    processor->applyPatternParameters();
    EXPECT_FLOAT_EQ(host(6), processor->parameterDefaults[6]);
    EXPECT_EQ(engine.appliedParameterPattern, 127);
}

TEST_F(StartedProcessor, EditorParameterReachesTheEngineWhenAsked)
{
    // With the last argument false, only the host value moves. The engine keeps its own value and
    // no parameter counts as touched.
    processor->setParameterFromEditor(6, 0.3f, false);
    EXPECT_FLOAT_EQ(host(6), 0.3f);
    EXPECT_NE(engine.parameters[6].value, 0.3f);
    EXPECT_EQ(engine.lastTouchedParameter, -1);

    // With true, the engine takes the value too, and parameter 7 becomes the last touched.
    processor->setParameterFromEditor(7, 0.2f, true);
    EXPECT_FLOAT_EQ(host(7), 0.2f);
    EXPECT_FLOAT_EQ(engine.parameters[7].value, 0.2f);
    EXPECT_EQ(engine.lastTouchedParameter, 7);

    // Index 400 lies beyond the 166 parameters, so nothing changes.
    processor->setParameterFromEditor(400, 0.5f);
    EXPECT_EQ(engine.lastTouchedParameter, 7) << "no parameter there";
}

TEST(ProcessorStartup, ProgramsAndNames)
{
    testing_support::ScopedDataFolder data;
    PluginProcessor processor;
    EXPECT_EQ(processor.getName(), "KQV1x");
    EXPECT_EQ(processor.getNumPrograms(), 1);
    // There is one program. Any index, even 5, reads back as "Default".
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Default");
    EXPECT_EQ(processor.getProgramName(5), "Default");
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 0.0);
}

TEST(ProcessorStartup, DestructorPrintsTheVersionLine)
{
    testing_support::ScopedDataFolder data;
    auto processor = std::make_unique<PluginProcessor>();
    std::string lines;
    // The sink collects every trace line written while the processor is destroyed. It is reset
    // before the check so later output is not collected.
    kqv::setTraceSink([&lines](const std::string& line) { lines += line; });
    processor.reset();
    kqv::resetTraceSink();
    EXPECT_EQ(lines, "Version: KQV1x 1.6.1.3 PC 64-bit \n");
}
