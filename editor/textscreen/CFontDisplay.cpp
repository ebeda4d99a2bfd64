#include "editor/textscreen/CFontDisplay.h"

#include "TextScreenArt.h"

#include <algorithm>
#include <cstdio>

CFontDisplay::CFontDisplay()
    : glyphImage(std::make_unique<juce::Image>(
          juce::ImageFileFormat::loadFrom(TextScreenArt::glyphs_png, size_t(TextScreenArt::glyphs_pngSize))))
{
    setName("Display");
}

CFontDisplay::~CFontDisplay() = default;

juce::Rectangle<int> CFontDisplay::glyphSourceCell(int code)
{
    if (code <= 0 || code >= kGlyphsPerRow * 8)
        return {};
    return {(code % kGlyphsPerRow) * kGlyphSize, (code / kGlyphsPerRow) * kGlyphSize, kGlyphSize, kGlyphSize};
}

void CFontDisplay::repaintWhileCounting()
{
    // The figure drawn next is min(counter, limit); the last one drawn was
    // 8 less, so it changes until the counter has passed the limit.
    if (isShowing() && counter <= kCounterLimit)
        repaint();
}

void CFontDisplay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colour(255, 0, 0));
    // Each glyph pixel becomes a crisp 1 x 2 block.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);

    counter = std::min(counter, kCounterLimit);
    std::snprintf(text, sizeof text, "KQV1x 1.0        %3d Kwords installed", counter);
    std::snprintf(text + kSecondLineCell, sizeof text - kSecondLineCell, "CORVANTA");

    int x = 4, y = 4;
    for (int cell = 0; cell < kPaintedCells; ++cell) {
        const int code = static_cast<unsigned char>(text[cell]);
        const juce::Rectangle<int> source = glyphSourceCell(code);
        if (!source.isEmpty() && glyphImage->isValid())
            // The sheet's glyphs are white on clear: they light in the
            // drawing colour.
            g.drawImage(*glyphImage, x, y, kGlyphSize, kScreenGlyphHeight, source.getX(), source.getY(),
                        source.getWidth(), source.getHeight(), true);
        if (x + kGlyphSize <= getWidth()) {
            x += kGlyphSize;
        } else {
            x = 0;
            y += kScreenGlyphHeight;
        }
    }
    counter += kCounterStep;
}
