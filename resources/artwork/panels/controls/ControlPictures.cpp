// The six small pictures of the vector-drawn controls, at twice their screen
// size: a lit and a dark lamp (the dark one is also the switch thumb), the
// mute key's background and legend, and the slots of the two-position
// switches, lying and standing.

#include "ArtworkRegistry.h"
#include "panels/PanelDrawing.h"

namespace kqvart::panel {
namespace {

juce::Image lamp(bool lit)
{
    auto image = canvas(14, 14);
    juce::Graphics g(image);
    if (lit) {
        drawLamp(g, {7.0f, 7.0f}, 5.2f, palette::lampRed, true);
    } else {
        // A pale metal nub: reads as an unlit lamp and as a switch thumb.
        const auto r = juce::Rectangle<float>(1.0f, 1.0f, 12.0f, 12.0f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillEllipse(r.translated(0.0f, 0.7f));
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFE9ECEF), 5.0f, 3.0f, juce::Colour(0xFF7C838C), 10.0f,
                                               12.0f, true));
        g.fillEllipse(r);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.drawEllipse(r, 0.8f);
    }
    return image;
}

// The mute key fills the 43 x 24 pixels the button shows of it.
juce::Image keyBackground()
{
    auto image = canvas(87, 27);
    juce::Graphics g(image);
    drawKey(g, {0.5f, 0.5f, 42.0f, 22.5f}, palette::keyBody, 3.5f);
    return image;
}

// The key's legend, beside the lamp.
juce::Image keyOverlay()
{
    auto image = canvas(30, 11);
    juce::Graphics g(image);
    // The button shows the first 27 pixels, and its lamp ends at pixel 2.
    drawLegend(g, "MUTE", {4.0f, 0.0f, 23.0f, 11.0f}, FontFace::PtSansBold, 9.0f, palette::legend,
               juce::Justification::centredLeft);
    return image;
}

// The slot the thumb runs in: the thumb sits 6 picture pixels in from the
// slot's ends and sides.
juce::Image track(bool horizontal)
{
    const int w = horizontal ? 70 : 27;
    const int h = horizontal ? 27 : 70;
    auto image = canvas(w, h);
    juce::Graphics g(image);
    const auto plate = juce::Rectangle<float>(0.5f, 0.5f, float(w) - 1.0f, float(h) - 1.0f);
    g.setColour(juce::Colour(0xFF3C4047));
    g.fillRoundedRectangle(plate, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(plate, 6.0f, 1.0f);
    drawSlot(g, horizontal ? juce::Rectangle<float>(3.0f, 4.0f, 64.0f, 19.0f)
                           : juce::Rectangle<float>(4.0f, 3.0f, 19.0f, 64.0f),
             8.0f);
    return image;
}

const ArtworkRegistration registrations[] = {
    ArtworkRegistration({"panels/controls/control_toggle_on.png", [] { return lamp(true); }, {}}),
    ArtworkRegistration({"panels/controls/control_toggle_off.png", [] { return lamp(false); }, {}}),
    ArtworkRegistration({"panels/controls/control_button_background.png", keyBackground, {}}),
    ArtworkRegistration({"panels/controls/control_button_overlay.png", keyOverlay, {}}),
    ArtworkRegistration({"panels/controls/control_track_horizontal.png", [] { return track(true); }, {}}),
    ArtworkRegistration({"panels/controls/control_track_vertical.png", [] { return track(false); }, {}}),
};

} // namespace
} // namespace kqvart::panel
