// MIDI input on the audio thread: notes trigger parts or select patterns,
// controllers drive host parameters through the controller map, which MIDI
// learn fills; controllers 120 and 123 stop the sequencer. Also the two
// 128-entry maps and their operations.

#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include "util/Trace.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kActivityHold = 25; // blocks the editor's MIDI light stays on
constexpr int kSustainController = 64;
constexpr int kAllSoundOffController = 120;
constexpr int kAllNotesOffController = 123;

int noteIndex(int note)
{
    return std::clamp(note, 0, 127);
}

// The engine starts from the first step unless it already plays.
void startEngine(kqv::Synth808& engine)
{
    if (engine.running != 1) {
        engine.stepPhase = 0.0;
        engine.samplesSinceStart = 0.0;
        engine.stepSampleCounter = 0;
        engine.currentStep = 0;
    }
    engine.running = 1;
}

void selectPatternOfNote(PluginProcessor& processor, kqv::Synth808& engine, int note)
{
    const int pattern = std::min(note, kqv::kPatternCount - 1);
    engine.nextPattern = pattern;
    if (engine.switchPatternImmediately)
        engine.currentPattern = pattern;
    processor.applyStoredParameters(engine.currentPattern);
}

} // namespace

void PluginProcessor::handleMidiEvent(const juce::MidiMessage& message)
{
    const juce::uint8* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    if (bytes == nullptr || size < 1)
        return;
    const int status = bytes[0];
    const int type = status & 0xF0;
    const int channel = status >= 0xF0 ? 0 : (status & 0x0F) + 1;
    const int d1 = size > 1 ? (bytes[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (bytes[2] & 0x7F) : 0;

    lastMidiNote = d1;

    if (type == 0x90 && d2 > 0) {
        midiActivity = kActivityHold;
        noteOn(d1, d2, channel);
        return;
    }
    if (type == 0x80 || type == 0x90) {
        noteOff(d1, channel);
        return;
    }
    if (type != 0xB0)
        return; // pitch bend, pressure, programs and system messages

    if (d1 == kAllNotesOffController || d1 == kAllSoundOffController) {
        midiActivity = kActivityHold;
        kqv::trace("AllNotesOff\n");
        if (engine != nullptr) {
            engine->stopKitPlayers();
            engine->running = 0;
            engine->stepPhase = 0.0;
            engine->samplesSinceStart = 0.0;
        }
        return;
    }
    if (d1 == kSustainController)
        return;

    midiActivity = kActivityHold;
    int target = -1;
    const int touched = engine != nullptr ? engine->lastTouchedParameter : -1;
    if (midiLearn != 0 && touched >= 0) {
        target = touched;
        setMidiControllerMapping(d1, target);
    } else {
        target = midiControllerMap[d1];
        if (target < 0)
            return;
    }
    const float value = getMidiControllerScale(target) * (float(d2) / 127.0f);
    if (target < numberOfParameters)
        kqv::setHostParameter(*this, target, value); // limited to 0..1 there
}

void PluginProcessor::noteOn(int note, int velocity, int channel)
{
    const int n = noteIndex(note);
    heldVelocity[n] = velocity;
    pressOrder[n] = pressCounter;
    if (pressCounter < INT_MAX)
        ++pressCounter;

    if (engine == nullptr)
        return;
    if (midiMode == 0) {
        if (isDrumNote(n) && useMidiNoteTrigger) {
            engine->NoteOn(n, velocity, channel);
            return;
        }
        selectPatternOfNote(*this, *engine, n);
        if (syncMode == 0) {
            // The latch keeps the sequencer playing: the next block takes the
            // play state from it whenever the host supplies a play head.
            running = true;
            startStopLatch = true;
            startEngine(*engine);
        }
    } else if (midiMode == 1) {
        engine->NoteOn(n, velocity, channel);
    }
}

void PluginProcessor::noteOff(int note, int channel)
{
    const int n = noteIndex(note);
    heldVelocity[n] = 0;

    int heldCount = 0;
    int picked = -1;
    for (int k = 0; k < 128; ++k) {
        if (heldVelocity[k] > 0)
            ++heldCount;
        if (heldVelocity[k] != 0 && (picked < 0 || pressOrder[k] > pressOrder[picked]))
            picked = k;
    }
    if (heldCount == 0) {
        kqv::trace("Synth808::NoteOff channel:%d note:%d\n", channel, note);
        return;
    }
    if (midiMode == 0 && !isDrumNote(n) && engine != nullptr && picked >= 0)
        selectPatternOfNote(*this, *engine, picked);
}

bool PluginProcessor::isDrumNote(int note)
{
    return note >= 35 && note <= 51;
}

// Between two blocks: a controller learned in the block before stays
// cleared, one learned after is kept.
void PluginProcessor::resetMidiMaps()
{
    editEngine([this](kqv::Synth808&) {
        for (int i = 0; i < 128; ++i) {
            midiControllerMap[i] = -1;
            midiKeyMap[i] = -1;
        }
    });
}

int PluginProcessor::controllerOfParameter(int parameter) const
{
    return readEngine([this, parameter](const kqv::Synth808&) { return findMidiControllerMapping(parameter); });
}

void PluginProcessor::setMidiControllerMapping(int controller, int parameter)
{
    if (controller < 0 || controller > 127)
        return;
    const int previous = findMidiControllerMapping(parameter);
    if (previous >= 0)
        midiControllerMap[previous] = -1;
    midiControllerMap[controller] = parameter;
}

int PluginProcessor::findMidiControllerMapping(int parameter) const
{
    if (parameter < 0)
        return -1;
    for (int c = 0; c < 128; ++c)
        if (midiControllerMap[c] == parameter)
            return c;
    return -1;
}

float PluginProcessor::getMidiControllerScale(int parameter)
{
    return (parameter >= 62 && parameter <= 72) ? 7.0f : 1.0f;
}
