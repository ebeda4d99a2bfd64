#pragma once
// A toggle button that shows one of three states as the colour of a rounded
// outline (dark, blue, light), brighter while hovered and pressed, with its
// text in PT Sans Narrow. The step buttons use the states for off, on and
// accented (or blinking).

#include "panels/controls/ControlArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CustomMultiStateButton : public juce::ToggleButton {
public:
    static constexpr int kStateCount = 3;

    // `name` is the component name, the component ID and the button text.
    explicit CustomMultiStateButton(const juce::String& name);

    // Shows state s; a state outside 0..2 shows as the nearest of the three.
    // Repaints only when the state changes.
    void setState(int s);
    int getStateIndex() const { return stateIndex; }
    // The framework's own button states (normal, over, down).
    using juce::ToggleButton::setState;

    // The outline colour for a state, hovered and held down as given.
    static juce::Colour outlineColour(int state, bool over, bool down);

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::SharedResourcePointer<kqv::PanelTypefaces> typefaces;
    int stateIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomMultiStateButton)
};
