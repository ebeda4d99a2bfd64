/*
 * Draws panel pieces into a juce::Graphics in layers from shadow up to highlight, using only fixed
 * colours, fractions of the given sizes and fonts from font, so the same arguments give the same
 * pixels. canvas makes the transparent picture they draw on, and addGrain runs over a finished
 * image, changing only pixels that have been drawn.
 */
#include "panels/PanelDrawing.h"

#include <cmath>

namespace kqvart::panel {

juce::Image canvas(int w, int h)
{
    // The last argument clears every pixel to transparent, so undrawn areas stay invisible in the
    // PNG.
    return juce::Image(juce::Image::ARGB, w, h, true);
}

void drawKey(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour body, float corner, bool pressed)
{
    const juce::Colour top = pressed ? body.darker(0.25f) : body.brighter(0.25f);
    const juce::Colour bottom = pressed ? body.darker(0.1f) : body.darker(0.35f);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    // The shadow sits 4% of the height plus one pixel below; for a 50-pixel key that is 3 pixels.
    g.fillRoundedRectangle(r.translated(0.0f, r.getHeight() * 0.04f + 1.0f), corner);
    // A pressed key's top is darker than its bottom, reversing the lit-from-above bevel.
    g.setGradientFill(juce::ColourGradient(top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle(r, corner);
    // The inner face is inset by 8% of the height on every side, 4 pixels for a 50-pixel key.
    const auto face = r.reduced(r.getHeight() * 0.08f);
    g.setGradientFill(juce::ColourGradient(body.brighter(pressed ? 0.0f : 0.12f), face.getX(), face.getY(),
                                           body.darker(pressed ? 0.2f : 0.1f), face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle(face, corner * 0.8f);
    g.setColour(juce::Colours::white.withAlpha(pressed ? 0.05f : 0.14f));
    g.drawRoundedRectangle(face.reduced(0.5f), corner * 0.8f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(r.reduced(0.5f), corner, 1.0f);
}

void drawLamp(juce::Graphics& g, juce::Point<float> c, float radius, juce::Colour colour, bool lit)
{
    const auto lens = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(c);
    if (lit) {
        // The final true makes the gradient radial; it fades from 55% alpha at the centre to
        // nothing at 1.9 radii, the same radius the filled ellipse reaches after expanding by 0.9.
        juce::ColourGradient halo(colour.withAlpha(0.55f), c.x, c.y, colour.withAlpha(0.0f), c.x + radius * 1.9f, c.y,
                                  true);
        g.setGradientFill(halo);
        g.fillEllipse(lens.expanded(radius * 0.9f));
        juce::ColourGradient body(colour.brighter(0.9f), c.x, c.y - radius * 0.2f, colour.darker(0.2f), c.x + radius,
                                  c.y + radius, true);
        g.setGradientFill(body);
        g.fillEllipse(lens);
    } else {
        // darker(1.6) and darker(3.5) leave only a trace of the colour for the unlit glass.
        juce::ColourGradient body(colour.darker(1.6f), c.x, c.y - radius * 0.3f, colour.darker(3.5f), c.x + radius,
                                  c.y + radius, true);
        g.setGradientFill(body);
        g.fillEllipse(lens);
    }
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    // At least one pixel wide, so small lamps keep a visible rim; above a radius of about 7 it
    // grows as 0.14 of the radius.
    g.drawEllipse(lens, std::max(1.0f, radius * 0.14f));
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.8f : 0.35f));
    // A small highlight up and left of the centre, brighter when lit.
    g.fillEllipse(juce::Rectangle<float>(radius * 0.6f, radius * 0.4f)
                      .withCentre({c.x - radius * 0.3f, c.y - radius * 0.45f}));
}

void drawKnobCap(juce::Graphics& g, juce::Point<float> c, float radius, juce::Colour ring, float centreDot)
{
    const auto outer = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(c);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(outer.translated(0.0f, radius * 0.08f).expanded(radius * 0.04f));
    g.setGradientFill(juce::ColourGradient(ring.brighter(0.3f), c.x, c.y - radius, ring.darker(0.6f), c.x,
                                           c.y + radius, false));
    g.fillEllipse(outer);
    // Knurled skirt: fine grooves around the ring.
    const float pi = juce::MathConstants<float>::pi;
    g.setColour(juce::Colours::black.withAlpha(0.28f));
    // 48 grooves, one every 7.5 degrees, from 0.88 to 0.98 of the radius.
    for (int i = 0; i < 48; ++i) {
        const float a = float(i) * 2.0f * pi / 48.0f;
        g.drawLine(c.x + radius * 0.88f * std::cos(a), c.y + radius * 0.88f * std::sin(a),
                   c.x + radius * 0.98f * std::cos(a), c.y + radius * 0.98f * std::sin(a), radius * 0.05f);
    }
    // Reduced by a tenth of the radius on every side, leaving nine tenths for the cap the pointer
    // is drawn on.
    const auto cap = outer.reduced(radius * 0.1f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF4A4E55), c.x, cap.getY(), juce::Colour(0xFF131417), c.x,
                                           cap.getBottom(), false));
    g.fillEllipse(cap);
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.drawEllipse(cap.reduced(radius * 0.03f), radius * 0.04f);
    // A coloured centre inside the pointer's inner end.
    const auto dot = juce::Rectangle<float>(centreDot * 2.0f, centreDot * 2.0f).withCentre(c);
    g.setGradientFill(juce::ColourGradient(ring.brighter(0.4f), c.x, dot.getY(), ring.darker(0.5f), c.x,
                                           dot.getBottom(), false));
    g.fillEllipse(dot);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    // Drawn last so the outline sits over the skirt's grooves.
    g.drawEllipse(outer.reduced(radius * 0.01f), radius * 0.04f);
}

void drawSlot(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    // A faint white copy one pixel lower shows as a lit lower lip under the dark slot.
    g.fillRoundedRectangle(r.translated(0.0f, 1.0f), corner);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF050506), r.getX(), r.getY(), juce::Colour(0xFF1A1C20),
                                           r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle(r, corner);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(r.reduced(0.5f), corner, 1.0f);
}

void drawLegend(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, FontFace face, float height,
                juce::Colour colour, juce::Justification justification)
{
    g.setFont(font(face, height));
    g.setColour(colour);
    // false: text too wide for r is not shortened with an ellipsis.
    g.drawText(text, r, justification, false);
}

void addGrain(juce::Image& image, int seed, int strength)
{
    // Seeded, so the same seed gives the same grain on every run.
    juce::Random random(seed);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x) {
            const auto c = data.getPixelColour(x, y);
            // Transparent pixels are skipped, so clear areas stay clear.
            if (c.getAlpha() == 0)
                continue;
            // nextInt(n) gives 0..n-1; with strength 3 it gives 0..6, so d is one of -3..3.
            const int d = random.nextInt(2 * strength + 1) - strength;
            // The same offset goes to all three channels, so grain changes brightness, not hue;
            // 254 + 3 is held at 255.
            auto channel = [d](juce::uint8 v) { return juce::uint8(juce::jlimit(0, 255, int(v) + d)); };
            data.setPixelColour(x, y,
                                juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()),
                                             c.getAlpha()));
        }
}

} // namespace kqvart::panel
