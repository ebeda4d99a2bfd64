#pragma once
// A toggle button drawn as a round mark (a ring, filled while on) or, when it
// has them, as a picture per state. The step lights use an on picture only,
// so they show nothing while off.

#include <juce_gui_basics/juce_gui_basics.h>

class CustomToggleButton : public juce::ToggleButton {
public:
    // `name` is the component name, the component ID and the button text
    // (which is never drawn).
    explicit CustomToggleButton(const juce::String& name);

    void setOnImage(const juce::Image& image);
    const juce::Image& getOnImage() const { return onImage; }

    // The ring in `bounds`, filled when value is above 0.
    virtual void drawToggleMark(juce::Graphics& g, juce::Rectangle<float> bounds, float value);

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    float lineWidth = 1.0f;
    float glow = 1.0f;

private:
    juce::Image onImage;
    juce::Image offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomToggleButton)
};
