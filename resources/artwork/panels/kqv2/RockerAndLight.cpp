// The KQV2 panel's rocker pictures beside the length, tempo and pattern
// up/down buttons (0: the lower half pressed, 1: the upper half pressed,
// 2: at rest) and the lamp of the step lights, at twice their screen size.

#include "ArtworkRegistry.h"
#include "panels/PanelDrawing.h"

namespace kqvart::panel {
namespace {

juce::Image rocker(int pressed) // 0 lower, 1 upper, 2 none
{
    auto image = canvas(38, 74);
    juce::Graphics g(image);
    const auto frame = juce::Rectangle<float>(1.0f, 1.0f, 36.0f, 72.0f);
    drawSlot(g, frame, 7.0f);
    const auto upper = juce::Rectangle<float>(4.0f, 4.0f, 30.0f, 32.5f);
    const auto lower = juce::Rectangle<float>(4.0f, 37.5f, 30.0f, 32.5f);
    drawKey(g, upper, palette::keyBody, 5.0f, pressed == 1);
    drawKey(g, lower, palette::keyBody, 5.0f, pressed == 0);
    // "+" on the upper half, "-" on the lower.
    g.setColour(pressed == 1 ? juce::Colours::white : palette::legend);
    const auto up = upper.getCentre();
    g.fillRect(juce::Rectangle<float>(12.0f, 3.0f).withCentre(up));
    g.fillRect(juce::Rectangle<float>(3.0f, 12.0f).withCentre(up));
    g.setColour(pressed == 0 ? juce::Colours::white : palette::legend);
    g.fillRect(juce::Rectangle<float>(12.0f, 3.0f).withCentre(lower.getCentre()));
    return image;
}

// The lit lamp fits the 24 x 24 light control it is drawn into (28 x 28 at
// (-2, -2)): its glow stays inside the middle 48 x 48 picture pixels.
juce::Image stepLight()
{
    auto image = canvas(56, 56);
    juce::Graphics g(image);
    drawLamp(g, {28.0f, 28.0f}, 11.0f, palette::lampRed, true);
    return image;
}

const ArtworkRegistration registrations[] = {
    ArtworkRegistration({"panels/kqv2/kqv2_rocker_0.png", [] { return rocker(0); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_rocker_1.png", [] { return rocker(1); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_rocker_2.png", [] { return rocker(2); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_step_light.png", stepLight, {}}),
};

} // namespace
} // namespace kqvart::panel
