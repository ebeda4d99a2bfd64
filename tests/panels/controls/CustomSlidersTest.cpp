// The panels' knobs, switches and digit readouts: pointer angles, thumb
// positions, value mappings and digits, read back from rendered pixels.

#include "panels/controls/sliders/CustomKnob.h"
#include "panels/controls/sliders/CustomKnobDigits.h"
#include "panels/controls/sliders/CustomSlider.h"

#include "tests/panels/support/PanelTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using paneltest::render;

// Converts degrees to radians, both for comparing with pointerAngle and for placing the ray
// samples.
constexpr float kDegree = juce::MathConstants<float>::pi / 180.0f;

// Compares every pixel of a with the same position in b, so b must be at least as large as a.
bool sameImages(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

} // namespace

TEST(CustomKnob, PointerSweepsThreeHundredDegreesFromDownLeft)
{
    paneltest::ShownWindow window;
    CustomKnob knob("BDLEVEL");
    knob.setRange(0.0, 1.0, 0.0);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    window.show(knob, {0, 0, 64, 64});
    struct Case {
        double value;
        float degrees;
    };
    // The angle is -240 degrees plus 300 times the value. 0 gives -240, which is down and to the
    // left with y pointing down. 0.2 gives -240 + 60 = -180, 0.5 gives -90 (straight up) and 1
    // gives 60.
    const Case cases[] = {{0.0, -240.0f}, {0.5, -90.0f}, {1.0, 60.0f}, {0.2, -180.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(CustomKnob::pointerAngle(c.value), c.degrees * kDegree, 1e-5f);
        knob.setValue(c.value, juce::dontSendNotification);
        const auto image = render(knob);
        const float t = c.degrees * kDegree;
        // White along the pointer (radius 5 to 12 from the centre), nothing
        // on the opposite side or beyond its tip.
        const auto middle = paneltest::onRay(32.0f, 32.0f, t, 8.5f);
        EXPECT_EQ(image.getPixelAt(middle.x, middle.y).getARGB(), 0xFFFFFFFFu);
        // Half a turn away, at the same radius, must be empty. A symmetric mark, such as a line
        // through the centre, would fail this.
        const auto opposite = paneltest::onRay(32.0f, 32.0f, t + juce::MathConstants<float>::pi, 8.5f);
        EXPECT_EQ(paneltest::maxAlphaAround(image, opposite.x, opposite.y), 0);
        // Radius 15 is past the tip at 12, so the pointer may not be drawn any longer.
        const auto beyond = paneltest::onRay(32.0f, 32.0f, t, 15.0f);
        EXPECT_EQ(paneltest::maxAlphaAround(image, beyond.x, beyond.y), 0);
    }
    // The size factor scales the pointer.
    knob.sizeScale = 2.0f;
    // With a scale of 2 the pointer runs from radius 10 to 24. The pixel 20 above the centre is
    // past the unscaled tip at 12, so it turns white only if the scale is applied.
    knob.setValue(0.5, juce::dontSendNotification);
    EXPECT_EQ(render(knob).getPixelAt(31, 32 - 20).getARGB(), 0xFFFFFFFFu);
}

TEST(CustomKnob, FaceIsDrawnHalfSizeAndCentred)
{
    paneltest::ShownWindow window;
    CustomKnob knob("VOLUMEKNOB");
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    window.show(knob, {0, 0, 80, 81});
    // An opaque blue 107 x 107 face, the size the panel loads for its master knob.
    juce::Image face(juce::Image::ARGB, 107, 107, true);
    face.clear(face.getBounds(), juce::Colours::blue);
    knob.setImage(face);
    // 53 x 53 at (13, 14).
    const auto image = render(knob);
    // Half of 107 truncates to 53. Centred in 80 x 81, the face starts at (80 - 53) / 2 = 13
    // across and (81 - 53) / 2 = 14 down, so its last pixel is (65, 66).
    EXPECT_EQ(image.getPixelAt(13, 14).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(65, 66).getARGB(), 0xFF0000FFu);
    // The pixel just before the first column and the one just after the last must both stay empty.
    EXPECT_EQ(image.getPixelAt(12, 14).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(66, 66).getAlpha(), 0);
}

TEST(CustomKnobDigits, ShowsTheValueTruncatedInThreeDigits)
{
    // Values are truncated toward zero and padded to three characters, with a minus sign taking
    // one of them (-3.2 gives -03). NaN shows 000, and 1e12 shows the int maximum from climits
    // rather than three digits.
    const std::pair<double, const char*> texts[] = {
        {7.9, "007"}, {120.0, "120"}, {0.0, "000"}, {1.0, "001"}, {500.0, "500"}, {-3.2, "-03"},
        {std::nan(""), "000"}, {1e12, "2147483647"},
    };
    for (const auto& [value, text] : texts)
        EXPECT_EQ(CustomKnobDigits::digitsText(value), text) << value;

    paneltest::ShownWindow window;
    CustomKnobDigits digits("TEMPODIGITS");
    digits.setRange(0.0, 1000.0, 0.0);
    digits.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    window.show(digits, {0, 0, 64, 24});
    // 7.9 and 7.0 both truncate to 007, so their renders must match pixel for pixel, while 8.0
    // must differ.
    digits.setValue(7.9, juce::dontSendNotification);
    const auto at7_9 = render(digits);
    digits.setValue(7.0, juce::dontSendNotification);
    EXPECT_TRUE(sameImages(at7_9, render(digits)));
    digits.setValue(8.0, juce::dontSendNotification);
    EXPECT_FALSE(sameImages(at7_9, render(digits)));

    // Tint 0xDCE6FF, at half alpha while the control (or a parent) is disabled.
    int brightest = 0;
    const auto enabled = render(digits);
    // Disabling the host that holds the readout is enough to fade it, because enablement is
    // inherited from parents.
    window.host.setEnabled(false);
    const auto disabled = render(digits);
    window.host.setEnabled(true);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto p = enabled.getPixelAt(x, y);
            // Only fully opaque pixels are checked against the tint, because anti-aliased edge
            // pixels carry partial alpha.
            if (p.getAlpha() == 255) {
                EXPECT_EQ(p.getARGB(), 0xFFDCE6FFu);
            }
            brightest = std::max(brightest, int(disabled.getPixelAt(x, y).getAlpha()));
        }
    // The brightest disabled pixel is 0x7F, half of 255 rounded down.
    EXPECT_EQ(brightest, 0x7F);
}

TEST(CustomSlider, InvertedSwitchMapsTheStartOfItsTrackToItsMaximum)
{
    struct Case {
        bool inverted;
        double proportion;
        double value;
    };
    // Inverted, the mapping is value = 1 - proportion, so 0.25 along the track gives 0.75. The
    // reverse mapping must give back the same proportion.
    const Case cases[] = {{false, 0.0, 0.0}, {false, 1.0, 1.0}, {true, 0.0, 1.0}, {true, 1.0, 0.0},
                          {true, 0.25, 0.75}};
    for (const auto& c : cases) {
        CustomSlider slider("PCFSWITCH");
        slider.setRange(0.0, 1.0, 0.0);
        // setInverted takes no argument, so the plain cases simply skip the call.
        if (c.inverted)
            slider.setInverted();
        EXPECT_DOUBLE_EQ(slider.proportionOfLengthToValue(c.proportion), c.value);
        EXPECT_DOUBLE_EQ(slider.valueToProportionOfLength(c.value), c.proportion);
    }
}

TEST(CustomSlider, ThumbSitsAtTheEndOfTheSlotForItsValue)
{
    struct Case {
        juce::Slider::SliderStyle style;
        bool inverted;
        double value;
        juce::Rectangle<int> bounds;
        juce::Point<int> thumb;
    };
    // Horizontal 40 x 16: track 35 x 13 at (2, 1), thumb x 5 + 21 a, y 4.
    // Vertical 17 x 51: track 13 x 35 at (2, 8), thumb x 5, y 11 + 22 (1 - a).
    const Case cases[] = {
        {juce::Slider::LinearHorizontal, false, 0.0, {0, 0, 40, 16}, {5, 4}},
        {juce::Slider::LinearHorizontal, false, 1.0, {0, 0, 40, 16}, {26, 4}},
        {juce::Slider::LinearVertical, false, 1.0, {0, 0, 17, 51}, {5, 11}},
        {juce::Slider::LinearVertical, false, 0.0, {0, 0, 17, 51}, {5, 33}},
        {juce::Slider::LinearVertical, true, 1.0, {0, 0, 17, 51}, {5, 33}},
        {juce::Slider::Rotary, false, 1.0, {0, 0, 40, 16}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " inverted " << c.inverted << " value " << c.value);
        paneltest::ShownWindow window;
        CustomSlider slider("SYNCMODE");
        // An interval of 1 lets the switch take only the values 0 and 1.
        slider.setRange(0.0, 1.0, 1.0);
        slider.setSliderStyle(c.style);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
        if (c.inverted)
            slider.setInverted();
        window.show(slider, c.bounds);
        slider.setValue(c.value, juce::dontSendNotification);
        // Horizontal at value 1 gives x = 5 + 21 = 26. Vertical gives y = 11 at value 1 and y = 11
        // + 22 = 33 at value 0. Inverted vertical at 1 lands where a plain one sits at 0. Rotary
        // reports (-1, -1).
        EXPECT_EQ(slider.thumbPosition(), c.thumb);
        const auto image = render(slider);
        // A negative thumb marks a style this slider does not draw, so the whole area must stay
        // clear.
        if (c.thumb.x < 0) {
            EXPECT_EQ(paneltest::maxAlphaAround(image, 20, 8, 20), 0) << "other styles draw nothing";
            continue;
        }
        // The thumb (the pale nub, 7 x 7) is brighter than the dark slot.
        const auto inThumb = image.getPixelAt(c.thumb.x + 3, c.thumb.y + 3);
        EXPECT_GT(inThumb.getBrightness(), 0.4f);
        const bool horizontal = c.style == juce::Slider::LinearHorizontal;
        // The far end mirrors the thumb: the horizontal positions 5 and 26 sum to 31, and the
        // vertical 11 and 33 sum to 44. The same +3 offset there should land on the dark slot.
        const auto otherEnd = horizontal ? juce::Point<int>(31 - c.thumb.x + 3, c.thumb.y + 3)
                                         : juce::Point<int>(c.thumb.x + 3, 44 - c.thumb.y + 3);
        EXPECT_LT(image.getPixelAt(otherEnd.x, otherEnd.y).getBrightness(), 0.2f);
    }
}
