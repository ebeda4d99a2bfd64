#pragma once
// Host parameters addressed by index, as the rest of the program addresses
// them. The framework's own per-index calls are deprecated; these go through
// the parameter objects instead. Indices without a parameter are ignored (or
// read as 0 and ""); values are limited to 0..1, NaN counting as 0.

#include <juce_audio_processors/juce_audio_processors.h>

namespace kqv {

// Sets the value without telling the host (safe on the audio thread).
void setHostParameter(juce::AudioProcessor& processor, int index, float value);
// Sets the value and tells the host, as an edit by the user.
void setHostParameterNotifyingHost(juce::AudioProcessor& processor, int index, float value);
// Tells the host of `value`, as an edit by the user, for a parameter already
// set to it with setHostParameter: together the two make
// setHostParameterNotifyingHost.
void notifyHostOfParameter(juce::AudioProcessor& processor, int index, float value);
// The normalised value; 0 for an index without a parameter.
float getHostParameter(const juce::AudioProcessor& processor, int index);
// The display name; "" for an index without a parameter.
juce::String getHostParameterName(const juce::AudioProcessor& processor, int index);
// The host's change gesture around a drag of a control.
void beginHostParameterGesture(juce::AudioProcessor& processor, int index);
void endHostParameterGesture(juce::AudioProcessor& processor, int index);

} // namespace kqv
