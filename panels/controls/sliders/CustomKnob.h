#pragma once
// A rotary knob drawn as a face picture with a white pointer over a
// 300-degree sweep: value 0 points down to the left (-240 degrees), 0.5
// straight up, 1 down to the right (60 degrees).

#include "panels/controls/sliders/ResizeableSlider.h"

class CustomKnob : public ResizeableSlider {
public:
    explicit CustomKnob(const juce::String& name) : ResizeableSlider(name) {}

    void setImage(const juce::Image& face);
    const juce::Image& getImage() const { return image; }

    // The pointer's angle in radians for a value 0..1 (screen y downwards).
    static float pointerAngle(double value);

    void paint(juce::Graphics& g) override;
    // Only remember whether the pointer is over the knob.
    void mouseEnter(const juce::MouseEvent&) override { hovered = true; }
    void mouseExit(const juce::MouseEvent&) override { hovered = false; }
    bool isHovered() const { return hovered; }

    float lineWidth = 0.5f;

private:
    juce::Image image;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomKnob)
};
