#pragma once
// A processor to drive as a host would: prepared, with an engine, fed with
// blocks of audio and MIDI, and a play head whose position the test sets.

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kqvtest {

// A processor prepared at `rate` with blocks of up to `blockSize` samples,
// main bus only.
std::unique_ptr<PluginProcessor> makeProcessor(double rate = 44100.0, int blockSize = 512);

// A play head that reports what the test sets; nothing at all by default.
class TestPlayHead : public juce::AudioPlayHead {
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    // A host position with tempo and musical position.
    void set(double bpm, double ppq, bool playing);
    // A play head that only counts samples, as the standalone program's does.
    void samplesOnly(juce::int64 samples);
    void clear() { position = {}; }

    juce::Optional<PositionInfo> position;
};

struct TimedMessage {
    int sample;
    juce::MidiMessage message;
};

// Runs one block of n samples with these messages; the buffer has the
// channels of the processor's enabled buses. `midiOut` (if given) receives
// what the processor leaves in the MIDI buffer.
juce::AudioBuffer<float> runBlock(PluginProcessor& processor, int n, std::initializer_list<TimedMessage> messages = {},
                                  juce::MidiBuffer* midiOut = nullptr);

// Runs blocks until `samples` samples have passed; the main pair's output
// in one buffer of two channels.
juce::AudioBuffer<float> runFor(PluginProcessor& processor, int samples, int blockSize = 512);

// A pattern of `length` steps with the given row on the listed steps (code
// 1), everything else off.
void setPatternSteps(kqv::Synth808& engine, int pattern, int length, int row, std::initializer_list<int> steps);

// Every kit path of every pattern, pattern by pattern.
std::vector<std::string> allKitPaths(const kqv::Synth808& engine);

// Index of the first sample of channel 0 above `threshold` in magnitude, -1
// when none.
int firstSampleAbove(const juce::AudioBuffer<float>& buffer, int channel, float threshold);
float peakOf(const juce::AudioBuffer<float>& buffer, int channel);

} // namespace kqvtest
