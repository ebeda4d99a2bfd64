// The text screen: its glyph sheet, the texts and counter of each paint, and
// glyphs lit red on black.

#include "editor/textscreen/CFontDisplay.h"

#include <gtest/gtest.h>

namespace {

// The character pointer from getText is converted at its first terminator, so only the first line
// is compared; the second line sits further on in the same buffer, at offset kSecondLineCell.
std::string firstLine(const CFontDisplay& screen)
{
    return screen.getText();
}

// std::max(1, ...) keeps the image at least one pixel wide and high, so a screen with no size,
// such as the one painted at the end of the last test, can still be painted.
juce::Image paintInto(CFontDisplay& screen)
{
    juce::Image image(juce::Image::RGB, std::max(1, screen.getWidth()), std::max(1, screen.getHeight()), true);
    juce::Graphics g(image);
    screen.paint(g);
    return image;
}

TEST(CFontDisplay, SheetAndSourceCells)
{
    CFontDisplay screen;
    EXPECT_EQ(screen.getName(), "Display");
    ASSERT_TRUE(screen.getGlyphImage().isValid());
    EXPECT_EQ(screen.getGlyphImage().getWidth(), 128);
    EXPECT_EQ(screen.getGlyphImage().getHeight(), 64);

    struct Case {
        int code;
        juce::Rectangle<int> cell;
    };
    // The four listed cells fit x = code % 16 * 8 and y = code / 16 * 8 on the 128 by 64 sheet:
    // 'A' (65) is row 4, column 1, giving (8, 32). Codes 0, 128 and -3 give an empty rectangle.
    const Case cases[] = {{' ', {0, 16, 8, 8}}, {'A', {8, 32, 8, 8}},  {'z', {80, 56, 8, 8}},
                          {127, {120, 56, 8, 8}}, {0, {}},            {128, {}},
                          {-3, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(CFontDisplay::glyphSourceCell(c.code), c.cell) << c.code;
        EXPECT_TRUE(screen.getGlyphImage().getBounds().contains(c.cell)) << c.code;
    }
    // The space is dark, a letter lit.
    const auto litPixels = [&](int code) {
        // A pixel counts as lit when its alpha is above 128.
        const juce::Rectangle<int> cell = CFontDisplay::glyphSourceCell(code);
        int lit = 0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                lit += screen.getGlyphImage().getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
        return lit;
    };
    EXPECT_EQ(litPixels(' '), 0);
    EXPECT_GT(litPixels('K'), 8);
}

TEST(CFontDisplay, TheCounterRunsUpBy8To512)
{
    CFontDisplay screen;
    screen.setSize(400, 64);
    // Paint n shows 8 * (n - 1), right-aligned in three characters and capped at 512: paint 64
    // shows 504 and every paint from 65 on shows 512.
    const std::pair<int, const char*> shown[] = {{1, "  0"}, {2, "  8"}, {3, " 16"}, {64, "504"}, {65, "512"},
                                                 {66, "512"}, {80, "512"}};
    int paints = 0;
    for (const auto& [paint, figure] : shown) {
        // The paints add up over the cases, so each case only paints until the running total
        // reaches its own paint number.
        while (paints < paint) {
            paintInto(screen);
            ++paints;
        }
        EXPECT_EQ(firstLine(screen), std::string("KQV1x 1.0        ") + figure + " Kwords installed") << paint;
    }
    EXPECT_STREQ(screen.getText() + CFontDisplay::kSecondLineCell, "CORVANTA");
    // The stored counter may run up to 520, one step of 8 past the shown cap.
    EXPECT_LE(screen.getCounter(), 520);
}

TEST(CFontDisplay, LitGlyphsAreRedOnBlack)
{
    CFontDisplay screen;
    screen.setSize(400, 64);
    const juce::Image image = paintInto(screen);
    int red = 0, other = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            // Any green or blue in a pixel counts against the red-on-black rule; red pixels are
            // counted only at full intensity.
            if (c.getGreen() != 0 || c.getBlue() != 0)
                ++other;
            else if (c.getRed() == 255)
                ++red;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
    // The pen starts at (4, 4): the margin is dark.
    for (int x = 0; x < 400; ++x)
        EXPECT_EQ(image.getPixelAt(x, 2), juce::Colours::black) << x;

    // With no width every cell starts a line; painting still works.
    CFontDisplay hidden;
    paintInto(hidden);
    // After one paint the counter reads 8 while the counter test sees "  0" in the text, so each
    // paint shows the figure before adding 8.
    EXPECT_EQ(hidden.getCounter(), 8);
}

} // namespace
