// The audio block: host sync from the play head, the block cut at MIDI
// events, host parameters into the engine with automation recording, output
// buses, the limiter and MIDI output of the note states.

#include "processor/parameters/HostParameterAccess.h"
#include "support/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using kqvtest::makeProcessor;
using kqvtest::runBlock;
using kqvtest::TestPlayHead;

struct AudioBlock : ::testing::Test {
    std::unique_ptr<PluginProcessor> processor = makeProcessor();
    kqv::Synth808& engine = *processor->engine;
    TestPlayHead head;

    AudioBlock() { processor->setPlayHead(&head); }
    ~AudioBlock() override { processor->setPlayHead(nullptr); }

    // A block of no samples runs host sync and renders nothing, so the
    // engine's clock shows what sync made of it.
    void syncOnly() { runBlock(*processor, 0); }
};

struct SyncCase {
    const char* what;
    double ppq;
    int scale;
    int length;
    int step;
    double phase;
};

TEST_F(AudioBlock, PlayingHostPositionBecomesStepAndPhase)
{
    const SyncCase cases[] = {
        {"a sixteenth and a fifth", 0.3, 2, 16, 1, 0.2},
        {"twice the rate", 0.3, 3, 16, 2, 0.4},
        {"three quarters of the rate", 0.3, 0, 16, 0, 0.9},
        {"one and a half times the rate", 0.3, 1, 16, 1, 0.8},
        {"wrapped into a length of 3", 1.1, 2, 3, 1, 0.4},
        {"past the first bar", 4.3, 2, 16, 1, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = makeProcessor();
        p->setPlayHead(&head);
        p->engine->patterns[0].scale = int8_t(c.scale);
        p->engine->patterns[0].length = int8_t(c.length);
        head.set(120.0, c.ppq, true);
        runBlock(*p, 0);
        EXPECT_EQ(p->engine->running, 1);
        EXPECT_EQ(p->engine->currentStep, c.step);
        EXPECT_NEAR(p->engine->stepPhase, c.phase, 1e-9);
        EXPECT_NEAR(p->hostStepPhase, c.phase, 1e-9);
        EXPECT_EQ(p->wasHostSynced, 1);
        p->setPlayHead(nullptr);
    }
}

TEST_F(AudioBlock, HostAtTheStartOfAStepOrCloseToTheEngineIsLeftAlone)
{
    // A playing engine about to enter step 1 by itself: phase 0, no re-sync.
    head.set(120.0, 0.2, true);
    syncOnly();
    engine.stepPhase = 0.9995;
    head.set(120.0, 0.25, true);
    syncOnly();
    EXPECT_EQ(engine.running, 1);
    EXPECT_EQ(engine.currentStep, 0);
    EXPECT_EQ(engine.stepPhase, 0.9995);

    engine.currentStep = 1;
    engine.stepPhase = 0.2 + 0.0009;
    head.set(120.0, 0.3, true);
    syncOnly();
    EXPECT_EQ(engine.currentStep, 1);
    EXPECT_DOUBLE_EQ(engine.stepPhase, 0.2009);

    engine.stepPhase = 0.2 + 0.0011;
    syncOnly();
    EXPECT_NEAR(engine.stepPhase, 0.2, 1e-9);
}

// A host that starts where a step begins (its very start, a bar line, any
// step) starts the sequencer at that step, to sound at the block's first
// sample.
TEST_F(AudioBlock, HostStartingOnAStepStartsTheSequencerThere)
{
    const struct {
        double ppq;
        int length;
        int step;
    } cases[] = {{0.0, 16, 0}, {8.0, 16, 0}, {0.5, 16, 2}, {4.0, 12, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppq);
        auto p = makeProcessor();
        p->setPlayHead(&head);
        p->engine->patterns[0].length = int8_t(c.length);
        head.set(120.0, c.ppq, false);
        runBlock(*p, 0);
        head.set(120.0, c.ppq, true);
        runBlock(*p, 0);
        EXPECT_EQ(p->engine->running, 1);
        EXPECT_EQ(p->wasHostSynced, 1);
        EXPECT_EQ(p->engine->currentStep, c.step);
        EXPECT_EQ(p->engine->stepPhase, 0.0);
        EXPECT_EQ(p->engine->stepSampleCounter, 0);
        p->setPlayHead(nullptr);
    }
}

TEST_F(AudioBlock, ReSyncCountsBlocksSinceTheHostEnteredAStep)
{
    head.set(120.0, 0.24, true); // late in step 0
    syncOnly();
    syncOnly();
    EXPECT_EQ(processor->syncBlockCount, 2);
    head.set(120.0, 0.26, true); // into step 1: the count restarts
    engine.stepPhase = 0.9;
    syncOnly();
    EXPECT_EQ(engine.currentStep, 1);
    EXPECT_EQ(engine.stepSampleCounter, 0); // the step sounds at the start of the render
    EXPECT_EQ(processor->syncBlockCount, 1);
    engine.stepPhase = 0.9;
    head.set(120.0, 0.27, true);
    syncOnly();
    EXPECT_EQ(engine.stepSampleCounter, 1); // later in the step it does not sound again
}

TEST_F(AudioBlock, HostTempoIsFollowedAndHeldToItsRange)
{
    const struct {
        double bpm;
        double expected;
    } cases[] = {{133.0, 133.0}, {std::numeric_limits<double>::quiet_NaN(), 133.0},
                 {std::numeric_limits<double>::infinity(), 133.0}, {0.0, 1.0}, {-20.0, 1.0}, {5000.0, 999.0}};
    processor->tempo = 100.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpm);
        head.set(c.bpm, 1.3, true);
        runBlock(*processor, 32);
        EXPECT_EQ(processor->tempo, c.expected);
        EXPECT_EQ(engine.tempo, c.expected);
        EXPECT_NEAR(engine.samplesPerStep, 44100.0 / (c.expected / 60.0 * 4.0), 1e-9);
    }
    // Internal clock: the host's tempo is not taken.
    processor->syncMode = 0;
    head.set(90.0, 1.3, true);
    runBlock(*processor, 32);
    EXPECT_EQ(processor->tempo, 999.0);
}

TEST_F(AudioBlock, PositionsThatAreNoNumberAreNotFollowed)
{
    for (double ppq : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(ppq);
        head.set(120.0, ppq, true);
        engine.running = 1;
        syncOnly();
        EXPECT_EQ(engine.running, 0);
        EXPECT_EQ(processor->wasHostSynced, 0);
    }
}

TEST_F(AudioBlock, HostStopStopsEverythingOnce)
{
    head.set(120.0, 1.0, true);
    syncOnly();
    ASSERT_EQ(engine.running, 1);
    processor->startStopLatch = true; // pressed while the host played
    head.set(120.0, 2.0, false);
    syncOnly();
    EXPECT_EQ(engine.running, 0);
    EXPECT_FALSE(processor->startStopLatch);
    EXPECT_FALSE(processor->running);

    // Started again by the start/stop control: the sequencer plays on its
    // own clock at the last host tempo while the host stays stopped.
    processor->startStopLatch = true;
    syncOnly();
    EXPECT_EQ(engine.running, 1);
    runBlock(*processor, 512);
    EXPECT_EQ(engine.running, 1);
    EXPECT_EQ(engine.tempo, 120.0);
}

TEST_F(AudioBlock, InternalClockPlaysExactlyWhileTheLatchIsSet)
{
    processor->syncMode = 0;
    for (bool hostPlaying : {false, true}) {
        SCOPED_TRACE(hostPlaying);
        head.set(120.0, 3.0, hostPlaying);
        processor->startStopLatch = false;
        engine.running = 1; // started elsewhere: undone by the next block
        syncOnly();
        EXPECT_EQ(engine.running, 0);
        processor->startStopLatch = true;
        syncOnly();
        EXPECT_EQ(engine.running, 1);
    }
}

TEST_F(AudioBlock, APlayHeadThatOnlyCountsSamplesIsNoPlayHead)
{
    processor->tempo = 100.0;
    engine.running = 1; // started by the editor: kept, as without any play head
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 0)
            head.samplesOnly(44100);
        else
            head.clear();
        runBlock(*processor, 64);
        EXPECT_EQ(processor->tempo, 100.0);
        EXPECT_EQ(engine.running, 1);
        EXPECT_EQ(processor->hostPosition.bpm, 120.0);
        EXPECT_EQ(processor->hostPosition.ppqPosition, 0.0);
    }
}

TEST_F(AudioBlock, NoteModeLeavesTheTransportAlone)
{
    head.set(140.0, 5.0, true);
    syncOnly();
    processor->midiMode = 1;
    head.set(90.0, 9.0, false);
    engine.running = 1;
    runBlock(*processor, 64);
    EXPECT_EQ(processor->hostPosition.bpm, 140.0);
    EXPECT_EQ(processor->hostPosition.ppqPosition, 5.0);
    EXPECT_EQ(engine.running, 1);
    EXPECT_EQ(processor->tempo, 140.0);
}

TEST_F(AudioBlock, ANoteSoundsFromItsPositionInTheBlock)
{
    processor->setPlayHead(nullptr);
    const auto out = runBlock(*processor, 1024, {{300, juce::MidiMessage::noteOn(1, 36, juce::uint8(127))}});
    const int onset = kqvtest::firstSampleAbove(out, 0, 1e-3f);
    EXPECT_GE(onset, 300);
    EXPECT_LE(onset, 310);
    EXPECT_GT(kqvtest::peakOf(out, 0), 0.05f);
}

TEST_F(AudioBlock, EventsAtOnePositionAreAllHandledAndThoseAtTheEndDropped)
{
    processor->setPlayHead(nullptr);
    runBlock(*processor, 256,
             {{100, juce::MidiMessage::noteOn(1, 60, juce::uint8(90))},
              {100, juce::MidiMessage::noteOn(1, 61, juce::uint8(90))},
              {256, juce::MidiMessage::noteOn(1, 62, juce::uint8(90))}});
    EXPECT_EQ(processor->heldVelocity[60], 90);
    EXPECT_EQ(processor->heldVelocity[61], 90);
    EXPECT_EQ(processor->heldVelocity[62], 0);
    EXPECT_EQ(engine.currentPattern, 61);

    // A block of no samples handles none of its events, but is counted.
    processor->midiActivity = 5;
    const int blocks = processor->syncBlockCount;
    runBlock(*processor, 0, {{0, juce::MidiMessage::noteOn(1, 70, juce::uint8(90))}});
    EXPECT_EQ(processor->heldVelocity[70], 0);
    EXPECT_EQ(processor->midiActivity, 4);
    EXPECT_EQ(processor->syncBlockCount, blocks + 1);
}

TEST_F(AudioBlock, HostParametersReachTheEngineAndArePossiblyRecorded)
{
    processor->setPlayHead(nullptr);
    kqv::setHostParameter(*processor, 7, 0.9f);
    runBlock(*processor, 32);
    EXPECT_FLOAT_EQ(engine.parameters[7].value, 0.9f);
    EXPECT_FLOAT_EQ(engine.patternParameters[0][7], 0.9f);
    EXPECT_EQ(engine.automation.searchedCount(), 0);

    // Pattern parameters off: the pattern keeps its value.
    processor->usePatternParameters = 0;
    kqv::setHostParameter(*processor, 7, 0.3f);
    runBlock(*processor, 32);
    EXPECT_FLOAT_EQ(engine.parameters[7].value, 0.3f);
    EXPECT_FLOAT_EQ(engine.patternParameters[0][7], 0.9f);
    processor->usePatternParameters = 1;

    // Writing the PCF row records each changed value at the current step.
    engine.editPart = 12;
    engine.patternWrite = 1;
    engine.currentStep = 5;
    kqv::setHostParameter(*processor, 8, 0.25f);
    runBlock(*processor, 32);
    EXPECT_FLOAT_EQ(engine.automation.lookup(8, 0, 5), 0.25f);
    EXPECT_FLOAT_EQ(engine.automation.lookup(7, 0, 5), 0.3f); // differed from the pattern's value

    // Between a pattern change and the application of its values, nothing
    // is copied, so the new pattern's values survive.
    engine.editPart = 0;
    engine.currentPattern = 4;
    engine.patternParameters[4][9] = 0.6f;
    kqv::setHostParameter(*processor, 9, 0.1f);
    runBlock(*processor, 32);
    EXPECT_FLOAT_EQ(engine.patternParameters[4][9], 0.6f);
}

TEST_F(AudioBlock, LimiterHoldsTheMainOutputWithinOne)
{
    for (int limit : {0, 1}) {
        SCOPED_TRACE(limit);
        auto p = makeProcessor();
        p->useOutputLimiter = limit;
        kqv::setHostParameter(*p, kqv::kMasterVolume, 1.0f);
        kqv::setHostParameter(*p, kqv::kAClevel, 1.0f);
        for (int level : {6, 9, 12, 14, 16, 18, 19, 20, 22, 25, 27})
            kqv::setHostParameter(*p, level, 1.0f);
        float peak = 0.0f;
        for (int hit = 0; hit < 4; ++hit) {
            juce::MidiBuffer midi;
            for (int note = 35; note <= 51; ++note)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(127)), 0);
            juce::AudioBuffer<float> out(2, 4096);
            p->processBlock(out, midi);
            peak = std::max(peak, kqvtest::peakOf(out, 0));
        }
        if (limit)
            EXPECT_LE(peak, 1.0f);
        else
            EXPECT_GT(peak, 1.0f) << "every part at once, unlimited, should exceed 1";
    }
}

TEST_F(AudioBlock, EachPartHasItsOwnBusWithMultiOut)
{
    processor->setPlayHead(nullptr);
    ASSERT_TRUE(processor->enableAllBuses());
    ASSERT_EQ(processor->getTotalNumOutputChannels(), 50);
    for (int multiOut : {0, 1}) {
        SCOPED_TRACE(multiOut);
        processor->multioutEnabled = multiOut;
        const auto out = runBlock(*processor, 2048, {{0, juce::MidiMessage::noteOn(1, 36, juce::uint8(127))}});
        EXPECT_GT(kqvtest::peakOf(out, 0), 0.01f);
        EXPECT_EQ(kqvtest::peakOf(out, 2) > 0.001f, multiOut == 1); // bus 2: BD
        EXPECT_LT(kqvtest::peakOf(out, 4), 1e-6f);                  // bus 3: SD
        runBlock(*processor, 44100);                                // let it ring out
    }
}

TEST_F(AudioBlock, MidiOutputSendsEveryChangedNoteStateOnChannelOne)
{
    processor->setPlayHead(nullptr);
    kqvtest::setPatternSteps(engine, 0, 16, kqv::BD, {0});
    engine.patterns[0].steps[2].rows[kqv::SD] = 2;
    engine.patterns[0].steps[2].rows[kqv::AC] = 1;
    processor->midiOutput = 1;

    juce::MidiBuffer out;
    runBlock(*processor, 256, {}, &out);
    EXPECT_TRUE(out.isEmpty()) << "stopped, every state 0";

    processor->syncMode = 0;
    processor->startStopLatch = true;
    std::vector<juce::MidiMessage> sent;
    for (int block = 0; block < 40; ++block) {
        runBlock(*processor, 512, {}, &out);
        for (const auto m : out) {
            EXPECT_EQ(m.samplePosition, 0);
            sent.push_back(m.getMessage());
        }
    }
    ASSERT_GE(sent.size(), 4u);
    EXPECT_TRUE(sent[0].isNoteOn() && sent[0].getNoteNumber() == 35 && sent[0].getVelocity() == 99);
    EXPECT_EQ(sent[0].getChannel(), 1);
    EXPECT_TRUE(sent[1].isNoteOff() && sent[1].getNoteNumber() == 35 && sent[1].getVelocity() == 0);
    EXPECT_TRUE(sent[2].isNoteOn() && sent[2].getNoteNumber() == 40 && sent[2].getVelocity() == 127);
    EXPECT_TRUE(sent[3].isNoteOff() && sent[3].getNoteNumber() == 40);

    // Off: nothing is sent and nothing is remembered as sent.
    processor->midiOutput = 0;
    engine.noteStates[42] = 99;
    runBlock(*processor, 16, {}, &out);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(processor->sentNoteStates[42], 0);
}

TEST_F(AudioBlock, IncomingMidiIsNotPassedOn)
{
    juce::MidiBuffer out;
    runBlock(*processor, 64, {{3, juce::MidiMessage::controllerEvent(1, 7, 100)}}, &out);
    EXPECT_TRUE(out.isEmpty());
}

// Smoothed values start at their targets in a new instance, at a new
// sample rate and after a state restore: the first note has the level of
// the same note played a moment later.
TEST(FirstNote, SoundsAtTheLevelOfTheSameNoteLater)
{
    // The low tom: its voice keeps nothing from one hit to the next (the 808
    // kick, for one, hits its first note a little softer by design).
    const auto tom = juce::MidiMessage::noteOn(1, 41, juce::uint8(100));
    // Peak of the main output over the tom played at the start of a block.
    auto tomPeak = [&tom](PluginProcessor& p, double rate) {
        const int n = int(rate / 10.0);
        juce::AudioBuffer<float> first = runBlock(p, 512, {{0, tom}});
        float peak = std::max(first.getMagnitude(0, 0, 512), first.getMagnitude(1, 0, 512));
        for (int done = 512; done < n; done += 512) {
            const auto block = runBlock(p, 512);
            peak = std::max({peak, block.getMagnitude(0, 0, 512), block.getMagnitude(1, 0, 512)});
        }
        return peak;
    };
    auto letRingOut = [](PluginProcessor& p, double rate) {
        for (int done = 0; done < int(rate * 2.0); done += 512)
            runBlock(p, 512);
    };

    const struct {
        const char* what;
        double rate;
        bool restore;
    } cases[] = {{"new instance", 44100.0, false}, {"new instance at 96 kHz", 96000.0, false},
                 {"restored state", 44100.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = makeProcessor(c.rate);
        if (c.restore) {
            // A quiet instance gets a loud state.
            auto loud = makeProcessor();
            kqv::setHostParameter(*loud, kqv::kMasterVolume, 1.0f);
            juce::MemoryBlock state;
            loud->getStateInformation(state);
            kqv::setHostParameter(*p, kqv::kMasterVolume, 0.2f);
            letRingOut(*p, c.rate);
            p->setStateInformation(state.getData(), int(state.getSize()));
        }
        const float first = tomPeak(*p, c.rate);
        letRingOut(*p, c.rate);
        const float later = tomPeak(*p, c.rate);
        ASSERT_GT(later, 0.05f);
        EXPECT_NEAR(20.0 * std::log10(first / later), 0.0, 0.1) << "first " << first << ", later " << later;
    }
}

} // namespace
