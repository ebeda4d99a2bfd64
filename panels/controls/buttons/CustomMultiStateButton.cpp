/*
 * Draws a three-state toggle as a rounded outline coloured by its state and lifted while hovered
 * or pressed, with the text centred inside. setState keeps this state apart from the framework's
 * own toggle state.
 */
#include "panels/controls/buttons/CustomMultiStateButton.h"

#include <algorithm>

namespace {

const juce::uint32 kStateColours[CustomMultiStateButton::kStateCount] = {0xFF323232, 0xFF646493, 0xFFC8C8C8};

} // namespace

CustomMultiStateButton::CustomMultiStateButton(const juce::String& name) : juce::ToggleButton(name)
{
    setComponentID(name);
}

void CustomMultiStateButton::setState(int s)
{
    // Clamping before the comparison means setState(7) on a button already showing state 2 changes
    // nothing and does not repaint.
    s = std::clamp(s, 0, kStateCount - 1);
    if (s != stateIndex)
        repaint();
    stateIndex = s;
}

// Hovering adds 16 to each channel and holding down a further 32, each
// channel kept to its low eight bits.
juce::Colour CustomMultiStateButton::outlineColour(int state, bool over, bool down)
{
    const juce::Colour base(kStateColours[std::clamp(state, 0, kStateCount - 1)]);
    // Hovered and held adds 48, so a channel of 240 would become 288 & 0xFF = 32 and wrap dark
    // instead of staying bright.
    const int add = (over ? 16 : 0) + (down ? 32 : 0);
    return juce::Colour(juce::uint8((base.getRed() + add) & 0xFF), juce::uint8((base.getGreen() + add) & 0xFF),
                        juce::uint8((base.getBlue() + add) & 0xFF), base.getAlpha());
}

void CustomMultiStateButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                         bool shouldDrawButtonAsDown)
{
    // The outline is inset 3 px on every side; below 6 px the area is empty, never negative.
    const auto area = juce::Rectangle<int>(3, 3, std::max(0, getWidth() - 6), std::max(0, getHeight() - 6));
    g.setColour(outlineColour(stateIndex, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    g.drawRoundedRectangle(area.toFloat(), 6.0f, 2.0f);
    g.setColour(juce::Colour(0xFF969696));
    g.setFont(juce::Font(typefaces->ptSansNarrow).withHeight(20.0f));
    g.drawText(getButtonText(), area, juce::Justification::centred, true);
}
