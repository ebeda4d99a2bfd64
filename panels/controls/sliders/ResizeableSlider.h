#pragma once
// The base of the panels' own sliders: a framework slider whose component
// name is also its component ID, with a size factor that the knobs scale
// their pointer by.

#include <juce_gui_basics/juce_gui_basics.h>

class ResizeableSlider : public juce::Slider {
public:
    explicit ResizeableSlider(const juce::String& name) : juce::Slider(name) { setComponentID(name); }

    float sizeScale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResizeableSlider)
};
