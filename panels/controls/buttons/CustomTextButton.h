#pragma once
// A text button that draws either two pictures (an off look, and an on look
// faded in over it) or, without pictures, a thin outline and its text in PT
// Sans Bold. Toggling, hovering and a glow set from outside fade in and out
// over a few repaints.

#include "panels/controls/ControlArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CustomTextButton : public juce::TextButton {
public:
    // `name` is the component name, the component ID and the button text.
    explicit CustomTextButton(const juce::String& name);

    // Slot 0 is the off look, slot 1 the on look; other slots are ignored.
    void setImage(int slot, const juce::Image& image);
    const juce::Image& getImage(int slot) const;

    // Lights the button at `level` (0..1); the glow fades out as it repaints.
    void setGlow(float level);
    float getGlow() const { return glow; }

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void paintImageLook(juce::Graphics& g);
    void paintVectorLook(juce::Graphics& g);

    juce::SharedResourcePointer<kqv::PanelTypefaces> typefaces;
    juce::Image images[2];
    float glow = 0.0f;
    float hover = 0.0f;
    float on = 0.0f;
    float paintedGlow = 1.0f;
    float paintedHover = 1.0f;
    float paintedOn = 1.0f;
    float paintedOpacity = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomTextButton)
};
