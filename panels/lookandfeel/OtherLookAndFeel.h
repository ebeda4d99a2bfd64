#pragma once
// A look-and-feel for labels and rotary sliders: light blue-white texts, and
// knobs drawn as a thin circle with a pointer and a ring of tick marks over
// a 300-degree sweep. The KQV2 panel keeps one without installing it.

#include <juce_gui_basics/juce_gui_basics.h>

class OtherLookAndFeel : public juce::LookAndFeel_V4 {
public:
    OtherLookAndFeel();

    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The text centred in `area` in the tint 0xDCE6FF, at half alpha when
    // not enabled.
    virtual void drawLabelText(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool enabled);
    // A knob for `proportion` (0..1) in `area` with numTicks tick marks; every
    // fourth tick is a major one. Half alpha when not enabled.
    virtual void drawKnob(juce::Graphics& g, juce::Rectangle<float> area, float proportion, int numTicks, bool enabled);

    // The angle in radians of a sweep position 0..1 (screen y downwards).
    static float sweepAngle(float proportion);

    float lineThickness;
};
