// The front panel's background: a dark panel with a fine grain, one card per
// section with its title, every legend, the step groups' colour bars and a
// screen for the status line.

#include "SkinStrips.h"

#include "Fonts.h"

#include <cstdint>

namespace kqvart::skin {
namespace {

using RF = juce::Rectangle<float>;

// Each style gets its own face, size and letter spacing. The return after the switch covers any
// value that matches none of the cases and falls back to plain 11-point PtSans.
juce::Font legendFont(LegendStyle style)
{
    switch (style) {
    case LegendStyle::Legend: return font(FontFace::CondensedBold, 12.0f).withExtraKerningFactor(0.04f);
    case LegendStyle::Dim: return font(FontFace::PtSansNarrow, 11.0f).withExtraKerningFactor(0.03f);
    case LegendStyle::PartName: return font(FontFace::PtSansBold, 17.0f);
    case LegendStyle::Number: return font(FontFace::PtSansBold, 12.0f);
    case LegendStyle::Brand: return font(FontFace::PtSansBold, 34.0f);
    case LegendStyle::MuteAll: return font(FontFace::CondensedBold, 13.0f).withExtraKerningFactor(0.06f);
    }
    return font(FontFace::PtSans, 11.0f);
}

// A fine, fixed grain: small brightness changes from a seeded generator.
void addGrain(juce::Image& image)
{
    // The fixed seed gives the same grain on every render. The next line is a linear congruential
    // step whose modulus is 2^32, supplied by unsigned wrap-around.
    uint32_t state = 0x2545F491u;
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Only the top 8 bits are used, since they vary the most in this generator. The byte
            // maps to -0.0175 to +0.0175: a byte of 255 brightens by 0.0175, and a byte of 0
            // darkens by 0.0175.
            const float change = (float((state >> 24) & 0xFF) / 255.0f - 0.5f) * 0.035f;
            const juce::Colour c = pixels.getPixelColour(x, y);
            pixels.setPixelColour(x, y, change >= 0.0f ? c.brighter(change) : c.darker(-change));
        }
}

// Draws the card's shadow 2 px lower first so the face covers all of it except the lower edge. The
// face shades from the highlight colour at the top to the plain card colour 30 px down, then gets
// a 1 px edge and the title.
void drawCard(juce::Graphics& g, const Section& section, const SkinPalette& p)
{
    const RF card = section.area.toFloat();
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(card.translated(0.0f, 2.0f), 7.0f);
    g.setGradientFill(juce::ColourGradient(p.cardHighlight, 0.0f, card.getY(), p.card, 0.0f, card.getY() + 30.0f,
                                           false));
    g.fillRoundedRectangle(card, 7.0f);
    g.setColour(p.cardEdge);
    g.drawRoundedRectangle(card.reduced(0.5f), 7.0f, 1.0f);
    g.setColour(p.title);
    g.setFont(font(FontFace::PtSansBold, 11.5f).withExtraKerningFactor(0.14f));
    g.drawText(section.title, card.reduced(10.0f, 2.0f).withHeight(15.0f), juce::Justification::centredLeft, false);
    // The width is measured with the title font set just above. The rule after the title starts 6
    // px past the text and ends 10 px before the card's right edge: for a card 200 wide and a
    // title 60 wide, it runs from x+76 to x+190.
    const float titleWidth = g.getCurrentFont().getStringWidthFloat(section.title);
    g.setColour(p.title.withAlpha(0.35f));
    g.fillRect(RF(card.getX() + 16.0f + titleWidth, card.getY() + 9.0f,
                  card.getWidth() - 26.0f - titleWidth, 1.0f));
}

// The 10 px screw head gets a shadow 1 px lower and a dark slot from lower left to upper right.
void drawScrew(juce::Graphics& g, float cx, float cy, const SkinPalette& p)
{
    const RF head(cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillEllipse(head.translated(0.0f, 1.0f));
    g.setGradientFill(juce::ColourGradient(p.knobTop.brighter(0.3f), cx, head.getY(), p.knobBottom, cx,
                                           head.getBottom(), false));
    g.fillEllipse(head);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawLine(cx - 3.0f, cy + 3.0f, cx + 3.0f, cy - 3.0f, 1.4f);
}

} // namespace

juce::Image drawBackground(const FrontPanelLayout& layout, const SkinPalette& p)
{
    // The image is RGB with no alpha, because the background is opaque and covers the whole panel.
    juce::Image image(juce::Image::RGB, kPanelWidth, kPanelHeight, true);
    {
        // This Graphics lives in its own scope, so it is gone before addGrain writes pixels
        // directly. The grain therefore lies only on the base gradient; cards and everything drawn
        // after it stay smooth.
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(p.panelTop, 0.0f, 0.0f, p.panelBottom, 0.0f, float(kPanelHeight),
                                               false));
        g.fillAll();
    }
    addGrain(image);
    juce::Graphics g(image);

    // Screws go at the top right, bottom right and bottom left only; the top-left corner holds the
    // mute-all face drawn below.
    for (const float x : {kPanelWidth - 10.0f})
        for (const float y : {10.0f, kPanelHeight - 10.0f})
            drawScrew(g, x, y, p);
    drawScrew(g, 10.0f, kPanelHeight - 10.0f, p);

    for (const Section& section : layout.sections)
        drawCard(g, section, p);

    // The part columns: a faint line between neighbours.
    g.setColour(p.cardEdge.withAlpha(0.6f));
    // Eleven lines, at x = 80, 140 … 680, split the area from x = 20 into twelve columns 60 px
    // wide, from y = 256 to 590.
    for (int c = 1; c < 12; ++c)
        g.fillRect(RF(20.0f + float(c) * 60.0f, 256.0f, 1.0f, 334.0f));

    // The mute-all button's face (the editor's invisible button lies over it).
    const RF mute = RF(8.0f, 8.0f, 48.0f, 48.0f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(mute.translated(0.0f, 2.0f), 6.0f);
    g.setGradientFill(juce::ColourGradient(p.buttonTop, 0.0f, mute.getY(), p.buttonBottom, 0.0f, mute.getBottom(),
                                           false));
    g.fillRoundedRectangle(mute, 6.0f);
    g.setColour(p.title);
    g.drawRoundedRectangle(mute.reduced(0.5f), 6.0f, 1.2f);

    // Shadows under the knobs.
    for (const KnobScale& k : layout.knobScales) {
        // The shadow uses the knob's bounds shrunk on each side by 22% of its width. A 50 px knob
        // gives a 28 px circle, which is then moved 3 px down and grown to 31 px.
        const RF knob = k.knob.toFloat().reduced(k.knob.getWidth() * 0.22f);
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.fillEllipse(knob.translated(0.0f, 3.0f).expanded(1.5f));
    }

    // Step groups cycle through the palette's four colours by index, so group 5 uses
    // stepGroups[1].
    for (size_t i = 0; i < layout.stepGroups.size(); ++i) {
        g.setColour(p.stepGroups[i % 4]);
        g.fillRoundedRectangle(layout.stepGroups[i].toFloat(), 1.5f);
    }

    // The status line's screen.
    const RF screen = layout.statusDisplay.toFloat().expanded(6.0f, 4.0f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRoundedRectangle(screen.translated(0.0f, 1.0f), 5.0f);
    g.setColour(p.screen);
    g.fillRoundedRectangle(screen, 5.0f);
    g.setColour(p.cardEdge);
    g.drawRoundedRectangle(screen.reduced(0.5f), 5.0f, 1.0f);

    // Legends come last, so they lie above the cards, shadows, step bars and screen.
    for (const Legend& legend : layout.legends) {
        g.setFont(legendFont(legend.style));
        g.setColour(legend.style == LegendStyle::Dim ? p.dim : p.legend);
        if (legend.style == LegendStyle::MuteAll)
            g.setColour(p.legend);
        // Text that does not fit may wrap to at most three lines or be squeezed to 85% of its
        // width.
        g.drawFittedText(legend.text, legend.area, legend.justification, 3, 0.85f);
    }
    return image;
}

} // namespace kqvart::skin
