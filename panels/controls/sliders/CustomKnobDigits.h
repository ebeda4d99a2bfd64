#pragma once
// A numeric readout that is also a slider (dragged up and down): the value
// truncated to a whole number in three digits, "007", in PT Sans Narrow.

#include "panels/controls/ControlArt.h"
#include "panels/controls/sliders/ResizeableSlider.h"

class CustomKnobDigits : public ResizeableSlider {
public:
    explicit CustomKnobDigits(const juce::String& name) : ResizeableSlider(name) {}

    // "%03d" of the value truncated toward zero ("007" for 7.9).
    static juce::String digitsText(double value);

    void paint(juce::Graphics& g) override;

private:
    juce::SharedResourcePointer<kqv::PanelTypefaces> typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomKnobDigits)
};
