#pragma once
// The table that ties a front-panel control's name ("BDLEVEL", "PCFRESO",
// "OUTPUTSELECT3") to the host parameter it drives. Names compare exactly,
// case included. One constant table per process, shared by every processor,
// editor and panel.

#include <juce_core/juce_core.h>

namespace kqv {

struct ControlBinding {
    juce::String controlName;
    int parameterIndex; // below 166: also the engine parameter index
    juce::String parameterId;
};

constexpr int kControlBindingCount = 57;

extern const ControlBinding controlBindings[kControlBindingCount];

// The first row whose control name is `name`, or nullptr.
const ControlBinding* findControlBinding(const juce::String& name);

// Calls `visit` with every row whose control name is `name`, in row order;
// returns how many rows matched.
int forEachControlBinding(const juce::String& name,
                          const std::function<void(const ControlBinding&)>& visit);

} // namespace kqv
