// The audio callback: the engine renders each block into the output buses.

#include "processor/PluginProcessor.h"

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Clearing first leaves silent any channel the engine does not write, and the whole block when
    // there is no engine; MIDI output is always empty.
    buffer.clear();
    midi.clear();
    if (engine == nullptr)
        return;

    engine->setSampleRate(float(getSampleRate() > 0.0 ? getSampleRate() : 44100.0));
    engine->setTempo(tempo);

    kqv::OutputPair pairs[kqv::kOutputPairCount];
    const int channels = buffer.getNumChannels();
    // Only complete stereo pairs are filled: with 5 channels, pairs 0 and 1 take channels 0 to 3
    // and channel 4 gets no pointer.
    for (int pair = 0; pair < kqv::kOutputPairCount && 2 * pair + 1 < channels; ++pair) {
        pairs[pair].left = buffer.getWritePointer(2 * pair);
        pairs[pair].right = buffer.getWritePointer(2 * pair + 1);
    }
    engine->render(pairs, channels, buffer.getNumSamples());
}
