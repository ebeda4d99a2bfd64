#pragma once
// Records what a processor tells its host: the indices of changed
// parameters, and change gestures as "begin 6" and "end 6".

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace kqvtest {

class HostRecorder : public juce::AudioProcessorListener {
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { changed.push_back(index); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        gestures.push_back("begin " + std::to_string(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        gestures.push_back("end " + std::to_string(index));
    }
    std::vector<int> changed;
    std::vector<std::string> gestures;
};

} // namespace kqvtest
