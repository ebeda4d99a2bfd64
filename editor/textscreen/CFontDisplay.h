#pragma once
// A character screen drawn from a bitmap font: a black screen with red-lit
// text in the manner of a sampler's start-up display, whose memory figure
// counts up by 8 each time it is painted, up to 512. The editor keeps one,
// never shows it, and on every timer tick asks it to repaint only while
// that would change what it shows (repaintWhileCounting).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CFontDisplay : public juce::Component, public juce::ReferenceCountedObject {
public:
    static constexpr int kCellCount = 1920;
    // Cells that paint walks, and the cell where the second line starts.
    static constexpr int kPaintedCells = 512;
    static constexpr int kSecondLineCell = 85;
    static constexpr int kCounterStep = 8;
    static constexpr int kCounterLimit = 512;
    // Glyphs on the sheet: 8 x 8 cells, 16 to a row; on screen 8 x 16.
    static constexpr int kGlyphSize = 8;
    static constexpr int kGlyphsPerRow = 16;
    static constexpr int kScreenGlyphHeight = 16;

    CFontDisplay();
    ~CFontDisplay() override;

    void paint(juce::Graphics& g) override;

    // Repaints while it is on screen and its next paint would show another
    // figure; else does nothing.
    void repaintWhileCounting();

    int getCounter() const { return counter; }
    // The character cells, one byte each, 0 for an empty cell.
    const char* getText() const { return text; }
    // The character sheet (a null image when the embedded sheet cannot be
    // decoded).
    const juce::Image& getGlyphImage() const { return *glyphImage; }

    // Where the sheet holds the glyph of a code: the 8 x 8 cell of column
    // code mod 16 and row code div 16. Empty for codes outside 1..127, which
    // have no glyph and are not drawn.
    static juce::Rectangle<int> glyphSourceCell(int code);

private:
    std::unique_ptr<juce::Image> glyphImage;
    int counter = 0;
    char text[kCellCount] = {};
};
