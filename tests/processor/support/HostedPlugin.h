#pragma once
// The built KQV1x.vst3 loaded through the framework's VST3 host code, as a
// host would load it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kqvtest {

juce::File builtVst3Bundle();

// A new instance of the plug-in at `rate` with blocks of up to `blockSize`
// samples; nullptr when the bundle cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin(double rate = 44100.0, int blockSize = 512);

} // namespace kqvtest
