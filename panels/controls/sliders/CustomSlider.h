#pragma once
// A two-position switch drawn as a small thumb in a slot picture, lying
// (linear horizontal style) or standing (linear vertical style). Inverted,
// it maps the start of its track to its maximum.

#include "panels/controls/sliders/ResizeableSlider.h"

class CustomSlider : public ResizeableSlider {
public:
    explicit CustomSlider(const juce::String& name);

    void setInverted() { inverted = true; }
    bool isInverted() const { return inverted; }

    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

    // The thumb's top left corner for the current value, as paint puts it;
    // (-1, -1) for a style that draws nothing.
    juce::Point<int> thumbPosition() const;

    void paint(juce::Graphics& g) override;

private:
    int steps = 2;
    bool inverted = false;
    juce::Image horizontalTrack;
    juce::Image verticalTrack;
    juce::Image thumb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomSlider)
};
