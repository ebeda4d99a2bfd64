// MIDI input: notes by MIDI mode and trigger switch, the held-note fall-back,
// controllers through the map and MIDI learn, the stop controllers, and the
// multi-pitch mode through the audio block.

#include "processor/parameters/HostParameterAccess.h"
#include "support/ProcessorTestKit.h"

#include <gtest/gtest.h>

namespace {

using kqvtest::makeProcessor;
using kqvtest::runBlock;

struct MidiInput : ::testing::Test {
    std::unique_ptr<PluginProcessor> processor = makeProcessor();
    kqv::Synth808& engine = *processor->engine;

    void send(const juce::MidiMessage& m) { processor->handleMidiEvent(m); }
    void pressNote(int note, int channel = 1) { send(juce::MidiMessage::noteOn(channel, note, juce::uint8(100))); }
    void releaseNote(int note, int channel = 1) { send(juce::MidiMessage::noteOff(channel, note)); }
    void moveController(int controller, int value, int channel = 1)
    {
        send(juce::MidiMessage::controllerEvent(channel, controller, value));
    }
    float hostValue(int index) const { return kqv::getHostParameter(*processor, index); }
};

struct NoteCase {
    int midiMode;
    int trigger;
    int syncMode;
    int note;
    bool triggersPart; // the engine's note input played a step
    int pattern;       // pattern selected afterwards
    bool starts;       // the sequencer was started
};

TEST_F(MidiInput, NotesTriggerPartsOrSelectPatternsByMode)
{
    const NoteCase cases[] = {
        {0, 1, 1, 36, true, 0, false},   // drum note, trigger on
        {0, 1, 1, 60, false, 60, false}, // other note: pattern 60
        {0, 0, 1, 36, false, 36, false}, // trigger off: drum notes select too
        {0, 1, 0, 60, false, 60, true},  // internal clock: selecting starts it
        {0, 1, 0, 36, true, 0, false},   // a drum note starts nothing
        {1, 1, 1, 60, true, 0, false},   // note mode: every note plays
        {1, 0, 0, 36, true, 0, false},
        {2, 1, 0, 60, false, 0, false},  // other modes only keep the held notes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.midiMode << " trigger " << c.trigger << " sync "
                                          << c.syncMode << " note " << c.note);
        auto p = makeProcessor();
        p->midiMode = c.midiMode;
        p->useMidiNoteTrigger = c.trigger;
        p->syncMode = c.syncMode;
        p->engine->lastTriggeredStep = {};
        p->engine->lastTriggeredStep.spare = 0x55; // changed by any played step
        p->handleMidiEvent(juce::MidiMessage::noteOn(1, c.note, juce::uint8(100)));
        EXPECT_EQ(p->engine->lastTriggeredStep.spare != 0x55, c.triggersPart);
        EXPECT_EQ(p->engine->currentPattern, c.pattern);
        EXPECT_EQ(p->engine->nextPattern, c.pattern);
        EXPECT_EQ(p->engine->running == 1, c.starts);
        EXPECT_EQ(p->running, c.starts);
        EXPECT_EQ(p->midiActivity, 25);
        EXPECT_EQ(p->lastMidiNote, c.note);
    }
}

TEST_F(MidiInput, SelectingAPatternAppliesItsStoredValues)
{
    engine.patternParameters[60][7] = 0.125f;
    engine.patternParameters[60][33] = 0.875f; // the master volume is never taken from a pattern
    const float master = hostValue(33);
    pressNote(60);
    EXPECT_FLOAT_EQ(hostValue(7), 0.125f);
    EXPECT_FLOAT_EQ(hostValue(33), master);
    EXPECT_EQ(engine.appliedParameterPattern, 60);
}

TEST_F(MidiInput, ReleasingANoteFallsBackToTheLatestHeldPattern)
{
    pressNote(60);
    pressNote(62);
    EXPECT_EQ(engine.currentPattern, 62);
    releaseNote(62);
    EXPECT_EQ(engine.currentPattern, 60);
    // A note-on of velocity 0 is a release too.
    pressNote(64);
    send(juce::MidiMessage::noteOn(1, 64, juce::uint8(0)));
    EXPECT_EQ(engine.currentPattern, 60);
    EXPECT_EQ(processor->heldVelocity[64], 0);
    // Releasing the last held note leaves the pattern as it is.
    releaseNote(60);
    EXPECT_EQ(engine.currentPattern, 60);
}

TEST_F(MidiInput, ReleasingADrumNoteKeepsThePattern)
{
    pressNote(60);
    pressNote(36); // plays the bass drum, is held
    pressNote(70);
    releaseNote(36);
    EXPECT_EQ(engine.currentPattern, 70);
    // A released pattern note falls back to the latest held note, drum or not.
    pressNote(40);
    releaseNote(70);
    EXPECT_EQ(engine.currentPattern, 40);
}

TEST_F(MidiInput, LearnBindsTheLastTouchedParameterToOneController)
{
    processor->midiLearn = 1;
    engine.lastTouchedParameter = 6;
    moveController(20, 127);
    EXPECT_EQ(processor->midiControllerMap[20], 6);
    EXPECT_FLOAT_EQ(hostValue(6), 1.0f);
    moveController(21, 0);
    EXPECT_EQ(processor->midiControllerMap[21], 6);
    EXPECT_EQ(processor->midiControllerMap[20], -1);
    EXPECT_EQ(processor->findMidiControllerMapping(6), 21);
    EXPECT_FLOAT_EQ(hostValue(6), 0.0f);

    // Learning stopped: the map drives the parameter.
    processor->midiLearn = 0;
    moveController(21, 64);
    EXPECT_NEAR(hostValue(6), 64.0f / 127.0f, 1e-6f);
    moveController(22, 100); // unbound
    EXPECT_NEAR(hostValue(6), 64.0f / 127.0f, 1e-6f);
}

TEST_F(MidiInput, ControllerValuesScaleBySevenForTheEffectAndMuteSwitches)
{
    processor->setMidiControllerMapping(30, 65); // CP fx, a switch
    processor->setMidiControllerMapping(31, 7);  // BD tone, continuous
    moveController(30, 9);                       // 63/127: stays off
    EXPECT_FLOAT_EQ(hostValue(65), 0.0f);
    moveController(30, 10); // 70/127 rounds to on (10/127 alone would not)
    EXPECT_FLOAT_EQ(hostValue(65), 1.0f);
    moveController(31, 10);
    EXPECT_NEAR(hostValue(7), 10.0f / 127.0f, 1e-6f);

    EXPECT_FLOAT_EQ(PluginProcessor::getMidiControllerScale(61), 1.0f);
    EXPECT_FLOAT_EQ(PluginProcessor::getMidiControllerScale(62), 7.0f);
    EXPECT_FLOAT_EQ(PluginProcessor::getMidiControllerScale(72), 7.0f);
    EXPECT_FLOAT_EQ(PluginProcessor::getMidiControllerScale(73), 1.0f);
}

TEST_F(MidiInput, SustainAndBindingsBeyondTheEngineParametersSetNothing)
{
    processor->midiControllerMap[64] = 7;
    processor->midiControllerMap[40] = 200;
    const float before = hostValue(7);
    processor->midiActivity = 0;
    moveController(64, 127);
    EXPECT_FLOAT_EQ(hostValue(7), before);
    EXPECT_EQ(processor->midiActivity, 0);
    moveController(40, 127);
    EXPECT_EQ(processor->midiActivity, 25);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 200), 0.0f);

    // Pitch bend, pressure and system messages are ignored.
    processor->midiActivity = 0;
    send(juce::MidiMessage::pitchWheel(1, 100));
    send(juce::MidiMessage::aftertouchChange(1, 60, 100));
    send(juce::MidiMessage::midiStart());
    EXPECT_EQ(processor->midiActivity, 0);
}

TEST_F(MidiInput, AllNotesOffStopsTheSequencerAndKeepsTheLatch)
{
    for (int controller : {120, 123}) {
        SCOPED_TRACE(controller);
        engine.running = 1;
        engine.stepPhase = 0.5;
        engine.samplesSinceStart = 1000.0;
        processor->startStopLatch = true;
        processor->running = true;
        moveController(controller, 0);
        EXPECT_EQ(engine.running, 0);
        EXPECT_EQ(engine.stepPhase, 0.0);
        EXPECT_EQ(engine.samplesSinceStart, 0.0);
        EXPECT_TRUE(processor->startStopLatch);
        EXPECT_TRUE(processor->running);
    }
    // With the latch set, the next block starts the sequencer again from step 0.
    kqvtest::TestPlayHead head;
    head.set(120.0, 0.0, false);
    processor->setPlayHead(&head);
    processor->syncMode = 0;
    engine.currentStep = 7;
    runBlock(*processor, 0);
    EXPECT_EQ(engine.running, 1);
    EXPECT_EQ(engine.currentStep, 0);
    processor->setPlayHead(nullptr);
}

TEST_F(MidiInput, ControllerMapOperations)
{
    processor->setMidiControllerMapping(10, 5);
    processor->setMidiControllerMapping(11, 5); // a parameter has one controller
    EXPECT_EQ(processor->midiControllerMap[10], -1);
    EXPECT_EQ(processor->findMidiControllerMapping(5), 11);
    EXPECT_EQ(processor->findMidiControllerMapping(9), -1);
    processor->setMidiControllerMapping(128, 9); // no such controller
    processor->setMidiControllerMapping(-1, 9);
    EXPECT_EQ(processor->findMidiControllerMapping(9), -1);
    processor->midiKeyMap[3] = 4;
    processor->resetMidiMaps();
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(processor->midiControllerMap[i], -1);
        EXPECT_EQ(processor->midiKeyMap[i], -1);
    }
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(PluginProcessor::isDrumNote(note), note >= 35 && note <= 51) << note;
}

TEST_F(MidiInput, MultiPitchModeTakesThePartFromTheChannel)
{
    processor->midiMode = 1;
    processor->usePitchMode = 1;
    runBlock(*processor, 64, {{0, juce::MidiMessage::noteOn(3, 60, juce::uint8(100))}});
    EXPECT_EQ(engine.editPart, 3);                  // channel 3 is the third row: LT
    EXPECT_FLOAT_EQ(engine.pitchOffset[2], 1.0f);   // an octave above note 48
    runBlock(*processor, 64, {{0, juce::MidiMessage::noteOn(2, 36, juce::uint8(100))}});
    EXPECT_FLOAT_EQ(engine.pitchOffset[1], -1.0f);
    // Switched off, the offsets are cleared by the next block.
    processor->usePitchMode = 0;
    runBlock(*processor, 64);
    for (float offset : engine.pitchOffset)
        EXPECT_EQ(offset, 0.0f);
}

TEST_F(MidiInput, OutOfRangeNotesFromCallersAreHeldWithinTheTable)
{
    processor->noteOn(-5, 100, 1);
    EXPECT_EQ(processor->heldVelocity[0], 100);
    processor->noteOn(500, 100, 1);
    EXPECT_EQ(processor->heldVelocity[127], 100);
    EXPECT_EQ(engine.currentPattern, 127);
    processor->noteOff(500, 1);
    EXPECT_EQ(engine.currentPattern, 0); // back to the still-held note 0
}

} // namespace
