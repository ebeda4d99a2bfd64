#pragma once
// The host's view of the drum machine: 278 automatable parameters addressed by
// index. 0 to 82 are the named parameters, created from a parameter layout by
// the processor's value-tree state; 83 to 277 are generic parameters whose ids
// are "param" followed by 5 to 199. Host parameter i feeds engine parameter i
// for every i below 166; the generic parameters 166 to 277 feed nothing.

#include "processor/formats/HostParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kqv {

constexpr int kGenericHostParameterCount = kHostParameterCount - kNamedHostParameterCount;
// The number in a generic parameter's id and name is its index minus this.
constexpr int kGenericNumberOffset = 78;
// Indices that carry an initial value (the engine parameters).
constexpr int kDefaultedParameterCount = kFedHostParameterCount;
// Size of the processor's table of initial values; entries 166 to 255 are unused.
constexpr int kParameterDefaultsSize = 256;

// The named parameters' ids, names, kinds, declared defaults and initial
// values come from the framework-free table (namedHostParameter), which the
// parameter files share.

// Id and display name of a generic parameter (index 83 to 277): "param" and
// "Param" followed by index - 78. Empty for other indices.
juce::String genericParameterId(int index);
juce::String genericParameterName(int index);

// The layout the processor's value-tree state builds the named parameters
// from; the state adds them to the processor as host parameters 0 to 82.
juce::AudioProcessorValueTreeState::ParameterLayout createNamedParameterLayout();

// Creates the 195 generic parameters and adds them to the processor in index
// order. Call once, after the value-tree state has added the named ones.
void addGenericParameters(juce::AudioProcessor& processor);

// Fills entries 0 to 165 of the table of initial values (the named
// parameters' initial values, then those of the engine parameters 83 to 165);
// leaves entries 166 to 255 alone.
void fillParameterDefaults(float (&defaults)[kParameterDefaultsSize]);

// Value texts of the named parameters. The maximum length is ignored.
juce::String parameterFloatToText(float value, int maximumLength);
float parameterFloatFromText(const juce::String& text);
juce::String parameterSwitchToText(int value, int maximumLength);
int parameterSwitchFromText(const juce::String& text);
juce::String parameterIntToText(int value, int maximumLength);
int parameterIntFromText(const juce::String& text);

} // namespace kqv
