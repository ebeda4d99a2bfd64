/*
 * Builds prepared processors, feeds them blocks through processBlock, sets patterns in their
 * engine and measures the audio they return; runFor splits a long run into runBlock calls and
 * gathers the first two channels of each block into one buffer.
 */
#include "support/ProcessorTestKit.h"

#include <cmath>

namespace kqvtest {

std::unique_ptr<PluginProcessor> makeProcessor(double rate, int blockSize)
{
    auto processor = std::make_unique<PluginProcessor>();
    // Set before prepareToPlay, so the processor's getSampleRate and getBlockSize already hold
    // these values while it prepares.
    processor->setRateAndBufferSizeDetails(rate, blockSize);
    processor->prepareToPlay(rate, blockSize);
    return processor;
}

void TestPlayHead::set(double bpm, double ppq, bool playing)
{
    PositionInfo info;
    info.setBpm(bpm);
    info.setPpqPosition(ppq);
    info.setIsPlaying(playing);
    // Sample time is derived at a fixed 120 bpm and 44100 Hz, whatever bpm is passed: ppq 4 gives
    // 4 * 60 / 120 * 44100 = 88200.
    info.setTimeInSamples(juce::int64(ppq * 60.0 / 120.0 * 44100.0));
    info.setTimeSignature(TimeSignature{});
    position = info;
}

void TestPlayHead::samplesOnly(juce::int64 samples)
{
    PositionInfo info;
    info.setTimeInSamples(samples);
    position = info;
}

juce::AudioBuffer<float> runBlock(PluginProcessor& processor, int n, std::initializer_list<TimedMessage> messages,
                                  juce::MidiBuffer* midiOut)
{
    // At least one channel, so a processor with every output disabled still gets a buffer to write
    // into.
    juce::AudioBuffer<float> buffer(std::max(processor.getTotalNumOutputChannels(), 1), n);
    juce::MidiBuffer midi;
    for (const auto& m : messages)
        midi.addEvent(m.message, m.sample);
    processor.processBlock(buffer, midi);
    // Copied after processBlock, so it holds what the processor left in the buffer rather than the
    // messages sent in.
    if (midiOut != nullptr)
        *midiOut = midi;
    return buffer;
}

juce::AudioBuffer<float> runFor(PluginProcessor& processor, int samples, int blockSize)
{
    juce::AudioBuffer<float> out(2, samples);
    out.clear();
    for (int done = 0; done < samples;) {
        // The last block takes what remains: 1000 samples with blocks of 512 run as 512, then 488.
        const int n = std::min(blockSize, samples - done);
        const auto block = runBlock(processor, n);
        // A mono block fills only channel 0, and channel 1 stays silent from the clear above.
        for (int c = 0; c < 2 && c < block.getNumChannels(); ++c)
            out.copyFrom(c, done, block, c, 0, n);
        done += n;
    }
    return out;
}

void setPatternSteps(kqv::Synth808& engine, int pattern, int length, int row, std::initializer_list<int> steps)
{
    kqv::Pattern& p = engine.patterns[pattern];
    // Reset first, so no steps from an earlier pattern in this slot remain.
    p = kqv::Pattern{};
    p.length = int8_t(length);
    for (int s : steps)
        p.steps[s].rows[row] = 1;
}

std::vector<std::string> allKitPaths(const kqv::Synth808& engine)
{
    std::vector<std::string> paths;
    for (int p = 0; p < kqv::kPatternCount; ++p)
        for (int part = 0; part < kqv::kPartCount; ++part)
            paths.push_back(engine.kitPaths.path(p, part));
    return paths;
}

int firstSampleAbove(const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    const float* x = buffer.getReadPointer(channel);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs(x[i]) > threshold)
            return i;
    return -1;
}

float peakOf(const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude(channel, 0, buffer.getNumSamples());
}

} // namespace kqvtest
