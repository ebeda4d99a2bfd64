/*
 * Paints a toggle as a tinted ring, filled while on, when it has neither picture, and otherwise as
 * its state's picture drawn half size and centred.
 */
#include "panels/controls/buttons/CustomToggleButton.h"

#include "panels/controls/ControlArt.h"

#include <algorithm>

namespace {

// The toggle mark's tint, 0xFFE6DC, at an alpha.
juce::Colour markColour(float alpha)
{
    return juce::Colour(juce::uint8(0xFF), juce::uint8(0xE6), juce::uint8(0xDC),
                        juce::uint8(std::clamp(int(alpha), 0, 255)));
}

juce::Rectangle<float> shrunk(juce::Rectangle<float> r, float by)
{
    return {r.getX() + by, r.getY() + by, std::max(0.0f, r.getWidth() - 2.0f * by),
            std::max(0.0f, r.getHeight() - 2.0f * by)};
}

} // namespace

CustomToggleButton::CustomToggleButton(const juce::String& name) : juce::ToggleButton(name)
{
    setComponentID(name);
}

void CustomToggleButton::setOnImage(const juce::Image& image)
{
    onImage = image;
    repaint();
}

void CustomToggleButton::drawToggleMark(juce::Graphics& g, juce::Rectangle<float> bounds, float value)
{
    const auto ring = shrunk(bounds, 7.0f);
    // With the default glow of 1, the ring is drawn at alpha 90 and the fill at 190; markColour
    // clamps larger glows to 255.
    g.setColour(markColour(glow * 40.0f + 50.0f));
    g.drawEllipse(ring, lineWidth);
    if (value > 0.0f) {
        g.setColour(markColour(glow * 40.0f + 150.0f));
        // The fill sits 1 px inside the ring, 8 px in from the bounds.
        g.fillEllipse(shrunk(ring, 1.0f));
    }
}

void CustomToggleButton::paintButton(juce::Graphics& g, bool, bool)
{
    const bool isOn = getToggleState();
    if (!onImage.isValid() && !offImage.isValid())
        drawToggleMark(g, getLocalBounds().toFloat(), isOn ? 1.0f : 0.0f);
    kqv::drawHalfSizeCentred(g, isOn ? onImage : offImage, getWidth(), getHeight());
}
