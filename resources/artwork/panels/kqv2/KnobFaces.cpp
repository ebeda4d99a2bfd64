// The knob faces of the KQV2 panel, at twice their screen size: a coloured
// knurled skirt (its colour tells the knob's role), a dark cap for the
// panel's white pointer, and a printed scale of eleven marks over the
// pointer's 300-degree sweep.

#include "ArtworkRegistry.h"
#include "panels/PanelDrawing.h"

#include <algorithm>
#include <cmath>

namespace kqvart::panel {
namespace {

juce::Image knobFace(int size, juce::Colour ring)
{
    auto image = canvas(size, size);
    juce::Graphics g(image);
    const float c = float(size) * 0.5f;
    // The pointer runs from 10 to 24 picture pixels from the centre: the cap
    // reaches past it.
    const float outer = float(size) * 0.485f;
    const float skirt = std::max(27.5f, outer * 0.86f);
    // Scale marks from -240 to 60 degrees, the first, middle and last longer.
    const float pi = juce::MathConstants<float>::pi;
    g.setColour(palette::legend.withAlpha(0.85f));
    for (int i = 0; i <= 10; ++i) {
        const float a = (-240.0f + 30.0f * float(i)) * pi / 180.0f;
        const float inner = (i == 0 || i == 5 || i == 10) ? skirt * 1.02f : skirt * 1.06f;
        g.drawLine(c + inner * std::cos(a), c + inner * std::sin(a), c + outer * std::cos(a), c + outer * std::sin(a),
                   float(size) / 40.0f);
    }
    drawKnobCap(g, {c, c}, skirt * 0.98f, ring, 7.0f);
    return image;
}

const ArtworkRegistration registrations[] = {
    ArtworkRegistration({"panels/kqv2/kqv2_knob_tone.png", [] { return knobFace(64, juce::Colour(0xFF7FA6C9)); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_decay.png", [] { return knobFace(64, palette::groupRed); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_level.png", [] { return knobFace(64, palette::groupCream); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_amount.png", [] { return knobFace(64, palette::groupYellow); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_pan.png", [] { return knobFace(64, juce::Colour(0xFF4FB3A5)); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_tuning.png", [] { return knobFace(64, palette::groupOrange); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_tuning2.png", [] { return knobFace(64, juce::Colour(0xFFA58BD0)); }, {}}),
    ArtworkRegistration({"panels/kqv2/kqv2_knob_master.png", [] { return knobFace(107, palette::groupCream); }, {}}),
};

} // namespace
} // namespace kqvart::panel
