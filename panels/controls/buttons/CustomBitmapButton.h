#pragma once
// A button drawn from four embedded pictures at their own size: a
// background, an overlay, and a lamp that is lit while the button is on.
// The mute buttons are of this kind.

#include <juce_gui_basics/juce_gui_basics.h>

class CustomBitmapButton : public juce::TextButton {
public:
    // `name` is the component name, the component ID and the button text
    // (which is never drawn).
    explicit CustomBitmapButton(const juce::String& name);

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image onImage;
    juce::Image offImage;
    juce::Image backgroundImage;
    juce::Image overlayImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomBitmapButton)
};
