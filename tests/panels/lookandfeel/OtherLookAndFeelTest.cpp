// The alternative panels' look-and-feel: knob ticks, pointer and circle
// with their alphas, and label texts, read back from rendered pixels.

#include "panels/lookandfeel/OtherLookAndFeel.h"

#include "tests/panels/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDegree = juce::MathConstants<float>::pi / 180.0f;

// Paints one knob with a fresh OtherLookAndFeel into a cleared 60 x 60 ARGB image. The area covers
// the whole image, so the knob's centre is (30, 30). It passes 25, the same tick count the first
// test loops over.
juce::Image drawKnob(float proportion, bool enabled)
{
    OtherLookAndFeel lookAndFeel;
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    juce::Graphics g(image);
    lookAndFeel.drawKnob(g, {0.0f, 0.0f, 60.0f, 60.0f}, proportion, 25, enabled);
    return image;
}

} // namespace

TEST(OtherLookAndFeel, KnobHasTwentyFiveTicksEveryFourthMajor)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // Disabled drawing halves every alpha, so each expected alpha is scaled by f.
        const float f = enabled ? 1.0f : 0.5f;
        const auto image = drawKnob(0.5f, enabled);
        for (int i = 0; i < 25; ++i) {
            SCOPED_TRACE(i);
            // Tick i at -240 + 12.5 i degrees: tick 0 at -240, tick 24 at 60.
            const float t = (-240.0f + 12.5f * float(i)) * kDegree;
            const bool major = i % 4 == 0;
            // The sample point lies at radius 19. Tick 0 at -240 degrees lands on (floor(30 -
            // 9.5), floor(30 + 16.45)) = (20, 46), and the 3 x 3 maximum around it absorbs the
            // floor rounding.
            const auto inside = paneltest::onRay(30.0f, 30.0f, t, 19.0f);
            // Major ticks i = 0, 4, ..., 24 expect alpha 250 and the others 150, both scaled by f.
            // For example, tick 8 disabled gives 125 and tick 9 enabled gives 150.
            EXPECT_NEAR(paneltest::maxAlphaAround(image, inside.x, inside.y), int(f * (major ? 250.0f : 150.0f)), 4);
        }
        // Nothing of the ring below the sweep's gap (straight down, 90 degrees).
        EXPECT_EQ(paneltest::maxAlphaAround(image, 30, 30 + 19), 0);
    }
}

TEST(OtherLookAndFeel, PointerAndCircleAlphas)
{
    struct Case {
        float proportion;
        float degrees;
    };
    // Each proportion maps to -240 + 300 x proportion degrees. So 0.5 points straight up at -90,
    // and the two ends sit at -240 and 60.
    const Case cases[] = {{0.5f, -90.0f}, {0.0f, -240.0f}, {1.0f, 60.0f}};
    for (bool enabled : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.proportion << (enabled ? " enabled" : " disabled"));
            const float f = enabled ? 1.0f : 0.5f;
            const auto image = drawKnob(c.proportion, enabled);
            // Pointer from radius 5 to 15.
            const auto pointer = paneltest::onRay(30.0f, 30.0f, c.degrees * kDegree, 10.0f);
            // Sampled at radius 10, midway along the pointer, the pointer must be fully opaque:
            // 255, or 127 when disabled.
            EXPECT_NEAR(paneltest::maxAlphaAround(image, pointer.x, pointer.y), int(f * 255.0f), 2);
            // The circle: half the area's size, radius 15, where the pointer is not.
            const auto circle = paneltest::onRay(30.0f, 30.0f, (c.degrees + 180.0f) * kDegree, 15.0f);
            // The point lies opposite the pointer, so only the circle is hit; it expects alpha
            // 190, or 95 when disabled.
            EXPECT_NEAR(paneltest::maxAlphaAround(image, circle.x, circle.y), int(f * 190.0f), 4);
            // The centre stays empty: the pointer starts at radius 5.
            EXPECT_EQ(paneltest::maxAlphaAround(image, 30, 30, 2), 0);
        }
}

TEST(OtherLookAndFeel, RotarySlidersIgnoreTheirAnglesAndLabelsTheirFonts)
{
    OtherLookAndFeel lookAndFeel;
    // The thumb colour is opaque red and the line thickness is 2.
    EXPECT_EQ(lookAndFeel.findColour(juce::Slider::thumbColourId).getARGB(), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(lookAndFeel.lineThickness, 2.0f);

    juce::Slider slider;
    juce::Image viaSlider(juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g(viaSlider);
        // The slider's own start and end angles, 0 and 1 radian, are passed in. The pixels must
        // still equal drawKnob at proportion 0.5, so only the proportion reaches the drawing.
        lookAndFeel.drawRotarySlider(g, 0, 0, 60, 60, 0.5f, 0.0f, 1.0f, slider);
    }
    const auto direct = drawKnob(0.5f, true);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(viaSlider.getPixelAt(x, y), direct.getPixelAt(x, y)) << x << "," << y;

    paneltest::ShownWindow window;
    juce::Label label("name", "MMMM");
    label.setLookAndFeel(&lookAndFeel);
    // The label gets red so that the check below can show its own text colour is not used.
    label.setColour(juce::Label::textColourId, juce::Colours::red);
    window.show(label, {0, 0, 120, 30});
    for (bool enabled : {true, false}) {
        label.setEnabled(enabled);
        const auto image = paneltest::render(label);
        int brightest = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) {
                const auto p = image.getPixelAt(x, y);
                brightest = std::max(brightest, int(p.getAlpha()));
                // Only pixels at least 0x70 opaque are compared, which leaves faint edge pixels
                // out. Each compared pixel must carry the look-and-feel's fixed colour checked
                // here, not red.
                if (p.getAlpha() >= 0x70) {
                    EXPECT_NEAR(p.getRed(), 0xDC, 5) << "not the label's own colour";
                    EXPECT_NEAR(p.getGreen(), 0xE6, 5);
                    EXPECT_NEAR(p.getBlue(), 0xFF, 5);
                }
            }
        // The most opaque text pixel is 0xFF when enabled and 0x7F, about half, when disabled.
        EXPECT_EQ(brightest, enabled ? 0xFF : 0x7F);
    }
    // Detaches the label from the look-and-feel before that stack object goes away.
    label.setLookAndFeel(nullptr);
}
