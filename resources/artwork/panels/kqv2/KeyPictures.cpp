// The KQV2 panel's key pictures, at twice their screen size, each in an off
// and an on look (the panel fades the on look in over the off look): the
// thirteen part selectors with their legends and a lamp, the plain lamp key
// of WRITE, FLAM EDIT and SHUFFLE ON, and the pattern MENU key.

#include "ArtworkRegistry.h"
#include "panels/PanelDrawing.h"
#include "panels/kqv2/Kqv2Parts.h"

#include <string>
#include <vector>

namespace kqvart::panel::kqv2 {
namespace {

// A part selector: a dark key with the column's colour along its lower edge,
// the legend, and a lamp at the right that is lit in the on look.
juce::Image selectorKey(int width, const PartLook& part, bool on)
{
    auto image = canvas(width, 60);
    juce::Graphics g(image);
    const auto key = juce::Rectangle<float>(3.0f, 3.0f, float(width) - 6.0f, 52.0f);
    drawKey(g, key, on ? palette::keyBody.brighter(0.15f) : palette::keyBody, 8.0f, on);
    const auto stripe = juce::Rectangle<float>(key.getX() + 8.0f, key.getBottom() - 12.0f, key.getWidth() - 16.0f, 5.0f);
    g.setColour(on ? part.colour : part.colour.darker(0.45f));
    g.fillRoundedRectangle(stripe, 2.5f);
    const auto lampCentre = juce::Point<float>(key.getRight() - 17.0f, key.getY() + 20.0f);
    drawLamp(g, lampCentre, 7.0f, palette::lampRed, on);
    drawLegend(g, part.legend, {key.getX() + 8.0f, key.getY() + 4.0f, key.getWidth() - 38.0f, 32.0f},
               FontFace::PtSansBold, 25.0f, on ? juce::Colours::white : palette::legend.darker(0.15f),
               juce::Justification::centred);
    return image;
}

// The lamp key: a dark key with a wide amber lamp in the middle.
juce::Image lampKey(bool on)
{
    auto image = canvas(100, 60);
    juce::Graphics g(image);
    drawKey(g, {3.0f, 3.0f, 94.0f, 52.0f}, palette::keyBody, 8.0f, on);
    const auto lamp = juce::Rectangle<float>(30.0f, 22.0f, 40.0f, 12.0f);
    if (on) {
        g.setColour(palette::lampAmber.withAlpha(0.35f));
        g.fillRoundedRectangle(lamp.expanded(6.0f), 9.0f);
        g.setGradientFill(juce::ColourGradient(palette::lampAmber.brighter(0.8f), lamp.getCentreX(), lamp.getY(),
                                               palette::lampAmber.darker(0.2f), lamp.getCentreX(), lamp.getBottom(),
                                               false));
    } else {
        g.setGradientFill(juce::ColourGradient(palette::lampAmber.darker(2.2f), lamp.getCentreX(), lamp.getY(),
                                               palette::lampAmber.darker(3.5f), lamp.getCentreX(), lamp.getBottom(),
                                               false));
    }
    g.fillRoundedRectangle(lamp, 5.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(lamp, 5.0f, 1.5f);
    return image;
}

juce::Image menuKey(bool on)
{
    auto image = canvas(118, 60);
    juce::Graphics g(image);
    drawKey(g, {3.0f, 3.0f, 112.0f, 52.0f}, on ? palette::keyBody.brighter(0.35f) : palette::keyBody, 8.0f, on);
    drawLegend(g, "MENU", {3.0f, 3.0f, 112.0f, 50.0f}, FontFace::PtSansBold, 24.0f,
               on ? juce::Colours::white : palette::legend, juce::Justification::centred);
    return image;
}

std::vector<ArtworkRegistration> registerAll()
{
    std::vector<ArtworkRegistration> all;
    for (const auto& part : kPartLooks) {
        const int width = std::string(part.id) == "acc" ? 120 : 140;
        for (bool on : {true, false}) {
            const std::string path = std::string("panels/kqv2/kqv2_select_") + part.id + (on ? "_on.png" : "_off.png");
            all.emplace_back(ArtworkAsset{path, [width, &part, on] { return selectorKey(width, part, on); }, {}});
        }
    }
    all.emplace_back(ArtworkAsset{"panels/kqv2/kqv2_write_on.png", [] { return lampKey(true); }, {}});
    all.emplace_back(ArtworkAsset{"panels/kqv2/kqv2_write_off.png", [] { return lampKey(false); }, {}});
    all.emplace_back(ArtworkAsset{"panels/kqv2/kqv2_menu_on.png", [] { return menuKey(true); }, {}});
    all.emplace_back(ArtworkAsset{"panels/kqv2/kqv2_menu_off.png", [] { return menuKey(false); }, {}});
    return all;
}

const std::vector<ArtworkRegistration> registrations = registerAll();

} // namespace
} // namespace kqvart::panel::kqv2
