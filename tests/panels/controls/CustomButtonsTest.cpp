// The paint rules of the panels' buttons, read back from rendered pixels.

#include "panels/controls/buttons/CustomBitmapButton.h"
#include "panels/controls/buttons/CustomBitmapDisplay.h"
#include "panels/controls/buttons/CustomMultiStateButton.h"
#include "panels/controls/buttons/CustomTextButton.h"
#include "panels/controls/buttons/CustomTextButtonWithRelease.h"
#include "panels/controls/buttons/CustomToggleButton.h"

#include "tests/panels/support/PanelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using paneltest::render;

// Builds a picture of one opaque colour at the given size. The tests tell which picture was drawn,
// or how much of each was blended, by reading the channels of a single pixel.
juce::Image solid(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    return image;
}

// The top edge of the outline at (1, 1, W - 2, H - 2) is a one-pixel line
// centred on y = 1, split over rows 0 and 1: their alphas add up to the
// outline's alpha.
int topEdgeAlpha(const juce::Image& image)
{
    // Column 6 lies on the top edge of the outline, a few pixels in from its left end, for the
    // 40-pixel-wide button this helper is used with.
    const int x = 6;
    return image.getPixelAt(x, 0).getAlpha() + image.getPixelAt(x, 1).getAlpha();
}

// Counts buttonClicked calls, so a test can show that a press and a release delivered no click.
class Listener : public juce::Button::Listener {
public:
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

} // namespace

TEST(CustomTextButton, VectorLookFadesItsOutlineOverRepaints)
{
    // One scenario: the toggle, the framework button state and the glow set before the first
    // render, then the outline alphas expected from successive renders.
    struct Case {
        const char* what;
        bool toggled;
        juce::Button::ButtonState state;
        float glow;
        std::vector<int> alphas; // one per repaint, the last one settled
    };
    // The fades run between an off alpha of 51 and an on alpha of 153. Switching on climbs 51,
    // 112, 153. A glow of 1 starts at 153 and falls back to 51. Hovering while off only reaches
    // 63. With nothing lit the alpha stays at 51 from the first render.
    const Case cases[] = {
        {"switched on", true, juce::Button::buttonNormal, 0.0f, {51, 112, 153, 153}},
        {"off and dark", false, juce::Button::buttonNormal, 0.0f, {51, 51}},
        {"lit by a part light", false, juce::Button::buttonNormal, 1.0f, {153, 91, 51, 51}},
        {"hovered while off", false, juce::Button::buttonOver, 0.0f, {51, 58, 63, 63}},
    };
    // Each case gets a fresh window and button, so a fade left over from an earlier case cannot
    // shift its first value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paneltest::ShownWindow window;
        CustomTextButton button("FX");
        window.show(button, {10, 10, 40, 24});
        button.setToggleState(c.toggled, juce::dontSendNotification);
        button.setState(c.state);
        button.setGlow(c.glow);
        // The renders are taken back to back with no state change between them, so the render
        // itself moves the fade on by one step. The tolerance of 3 absorbs rounding on the
        // anti-aliased edge.
        for (int expected : c.alphas)
            EXPECT_NEAR(topEdgeAlpha(render(button)), expected, 3);
    }
}

TEST(CustomTextButton, ImageLookFadesTheOnPictureInOverTheOffPicture)
{
    // opacities holds, for each render, the share of the on picture at the centre pixel.
    struct Case {
        const char* what;
        bool toggled;
        juce::Button::ButtonState state;
        float glow;
        std::vector<float> opacities;
    };
    // With the button off, a glow of 1 falls by 0.16 per render, from 0.8 down to 0. On and
    // hovered holds at 0.9, off and held down shows 0.2, and on, held down and lit shows only the
    // on picture.
    const Case cases[] = {
        {"glow after a part light", false, juce::Button::buttonNormal, 1.0f, {0.8f, 0.64f, 0.48f, 0.32f, 0.16f, 0.0f}},
        {"on and hovered", true, juce::Button::buttonOver, 0.0f, {0.9f, 0.9f}},
        {"off and held down", false, juce::Button::buttonDown, 0.0f, {0.2f}},
        {"on, held down and lit", true, juce::Button::buttonDown, 1.0f, {1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paneltest::ShownWindow window;
        CustomTextButton button("BD");
        window.show(button, {0, 0, 20, 10});
        // Slot 0 is the off picture (blue) and slot 1 the on picture (red), each twice the
        // button's 20 x 10 size. Both are opaque, so red at 255 times o and blue at 255 times (1 -
        // o) read back the on picture's opacity.
        button.setImage(0, solid(40, 20, juce::Colours::blue));
        button.setImage(1, solid(40, 20, juce::Colours::red));
        button.setToggleState(c.toggled, juce::dontSendNotification);
        button.setState(c.state);
        button.setGlow(c.glow);
        for (float o : c.opacities) {
            // (10, 5) is the centre of the 20 x 10 button.
            const auto pixel = render(button).getPixelAt(10, 5);
            EXPECT_NEAR(pixel.getRed(), 255.0f * o, 3.0f);
            EXPECT_NEAR(pixel.getBlue(), 255.0f * (1.0f - o), 3.0f);
        }
    }
}

TEST(CustomMultiStateButton, StateColourBrightensWhenHoveredAndPressed)
{
    struct Case {
        int state;
        bool over;
        bool down;
        juce::uint32 argb;
    };
    // States 0 to 2 have the colours 0x323232, 0x646493 and 0xC8C8C8. Hovering adds 0x10 to each
    // channel (0x64 to 0x74, 0x93 to 0xA3). Hovered and pressed on state 2 adds 0x30, giving 0xF8.
    const Case cases[] = {
        {0, false, false, 0xFF323232}, {1, false, false, 0xFF646493}, {2, false, false, 0xFFC8C8C8},
        {1, true, false, 0xFF7474A3},  {2, true, true, 0xFFF8F8F8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomMultiStateButton::outlineColour(c.state, c.over, c.down).getARGB(), c.argb) << c.state;

    // Drawn: the outline (3, 3, W - 6, H - 6), two pixels thick, covers rows 2
    // and 3 at the top edge.
    paneltest::ShownWindow window;
    CustomMultiStateButton button("1");
    window.show(button, {0, 0, 54, 54});
    // The int overload picks the shown state and the ButtonState overload sets the framework's
    // pressed state. The last check shows that the second does not overwrite the first.
    button.setState(2);
    button.setState(juce::Button::buttonDown);
    // Column 27 is the middle of the 54-pixel width. 248 is the 0xF8 channel expected for state 2
    // while hovered and pressed.
    const auto pixel = render(button).getPixelAt(27, 3);
    EXPECT_EQ(pixel.getRed(), 248);
    EXPECT_EQ(pixel.getGreen(), 248);
    EXPECT_EQ(pixel.getBlue(), 248);
    EXPECT_EQ(button.getStateIndex(), 2) << "the framework's button state is not the shown state";
}

TEST(CustomMultiStateButton, StatesOutsideTheThreeColoursShowTheNearest)
{
    // Indices above 2 show 2 and negative indices show 0, so out-of-range input is clamped rather
    // than wrapped.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {255, 2}, {-1, 0}};
    for (const auto& [given, shown] : cases) {
        CustomMultiStateButton button("1");
        button.setState(given);
        EXPECT_EQ(button.getStateIndex(), shown) << given;
    }
}

TEST(CustomToggleButton, DrawsARingFilledWhileOnOrItsOnPicture)
{
    paneltest::ShownWindow window;
    CustomToggleButton mark("");
    window.show(mark, {0, 0, 24, 24});
    // Ring in the bounds shrunk by 7, alpha 90; fill shrunk by a further 1,
    // alpha 190, tint 0xFFE6DC.
    mark.setToggleState(true, juce::dontSendNotification);
    auto on = render(mark);
    EXPECT_NEAR(on.getPixelAt(12, 12).getAlpha(), 190, 2);
    const auto centre = on.getPixelAt(12, 12);
    EXPECT_NEAR(centre.getRed(), 0xFF, 3);
    EXPECT_NEAR(centre.getGreen(), 0xE6, 3);
    EXPECT_NEAR(centre.getBlue(), 0xDC, 3);
    // Column 3 lies outside the ring, which starts 7 pixels in from the edge.
    EXPECT_EQ(on.getPixelAt(3, 12).getAlpha(), 0);
    mark.setToggleState(false, juce::dontSendNotification);
    auto off = render(mark);
    EXPECT_EQ(off.getPixelAt(12, 12).getAlpha(), 0);
    // The ring's left side straddles columns 6 and 7, so their two alphas are summed and compared
    // with 90, with room for anti-aliasing.
    EXPECT_NEAR(off.getPixelAt(6, 12).getAlpha() + off.getPixelAt(7, 12).getAlpha(), 90, 6) << "the ring stays";

    // A step light: an on picture only, so nothing at all while off.
    CustomToggleButton light("STEPLIGHT0");
    window.show(light, {30, 0, 24, 24});
    light.setOnImage(solid(56, 56, juce::Colours::red));
    // While off, a step light that has only an on picture shows no alpha anywhere in the searched
    // area around its centre, not even the ring that the plain mark draws.
    EXPECT_EQ(paneltest::maxAlphaAround(render(light), 12, 12, 11), 0);
    light.setToggleState(true, juce::dontSendNotification);
    // Once on, the 56 x 56 red picture covers the centre fully opaque.
    EXPECT_EQ(render(light).getPixelAt(12, 12).getARGB(), 0xFFFF0000u);
}

TEST(CustomBitmapButton, LampShowsTheToggleState)
{
    paneltest::ShownWindow window;
    CustomBitmapButton mute("BDMUTE");
    window.show(mute, {0, 0, 43, 24});
    // The lamp is drawn at (4, 3), 14 x 14.
    const auto lampOff = render(mute).getPixelAt(11, 10);
    mute.setToggleState(true, juce::dontSendNotification);
    const auto lampOn = render(mute).getPixelAt(11, 10);
    // Red must lead green by more than 80 when on and by less than 30 when off, so the lamp's
    // colour alone carries the state.
    EXPECT_GT(lampOn.getRed(), lampOn.getGreen() + 80);
    EXPECT_LT(lampOff.getRed(), lampOff.getGreen() + 30);
    // The single constructor argument becomes both the button text and the component ID.
    EXPECT_EQ(mute.getButtonText(), "BDMUTE");
    EXPECT_EQ(mute.getComponentID(), "BDMUTE");
}

TEST(CustomBitmapDisplay, ShowsThePictureOfItsIndexOrLooksLikeATextButton)
{
    paneltest::ShownWindow window;
    CustomBitmapDisplay display("PATTERNWRITE");
    juce::TextButton plain("PATTERNWRITE");
    for (juce::Button* b : {static_cast<juce::Button*>(&display), static_cast<juce::Button*>(&plain)}) {
        // The display and a stock TextButton get the same colours and the same size, so with no
        // usable picture their renders can be compared pixel for pixel.
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(0x00A45C94));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF799078));
    }
    window.show(display, {0, 0, 31, 54});
    window.show(plain, {40, 0, 31, 54});
    // Compares every pixel of the two renders; both controls are 31 x 54, so the sizes agree.
    auto same = [&] {
        const auto a = render(display);
        const auto b = render(plain);
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    // A new display starts at index 2.
    EXPECT_FLOAT_EQ(display.getIndex(), 2.0f);
    EXPECT_TRUE(same()) << "no pictures at all";

    // Only slots 0 and 2 get pictures, so index 1 has none.
    display.setImage(0, solid(38, 74, juce::Colour(0xFF00FF00)));
    display.setImage(2, solid(38, 74, juce::Colours::red));
    // 38 x 74 shown as 19 x 37 at (6, 8).
    EXPECT_EQ(render(display).getPixelAt(15, 25).getARGB(), 0xFFFF0000u);
    // Centring 19 x 37 in 31 x 54 gives (31 - 19) / 2 = 6 across and (54 - 37) / 2 = 8.5, drawn at
    // 8, down. Column 4 therefore falls left of the picture.
    EXPECT_EQ(render(display).getPixelAt(4, 25).getAlpha(), 0);
    // 0.9 shows slot 0, so the fractional part is dropped. Rounding would have chosen slot 1,
    // which has no picture.
    display.setIndex(0.9f);
    EXPECT_EQ(render(display).getPixelAt(15, 25).getARGB(), 0xFF00FF00u);
    // Index 1 has no picture, and 16, -1, 1e9 and NaN lie outside the slots. In every one of these
    // cases the display falls back to the text-button look.
    for (float index : {1.0f, 16.0f, -1.0f, 1e9f, std::nanf("")}) {
        display.setIndex(index);
        EXPECT_TRUE(same()) << index;
    }
}

TEST(CustomTextButtonWithRelease, ReleaseOnlyPutsTheRockerBack)
{
    paneltest::ShownWindow window;
    CustomBitmapDisplay rocker("PATTERNWRITE");
    CustomTextButtonWithRelease up("PATTERNINC");
    window.show(rocker, {0, 0, 31, 54});
    window.show(up, {5, 7, 18, 18});
    // The up button is linked to the rocker display, which is moved to index 1 before the press.
    up.setLinkedDisplay(&rocker);
    Listener listener;
    up.addListener(&listener);
    rocker.setIndex(1.0f);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    // The press and the release are built by hand at (9, 9), the middle of the 18 x 18 button.
    // Only the press carries the left-button modifier.
    const juce::MouseEvent press(source, {9.0f, 9.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &up, &up, time, {9.0f, 9.0f}, time, 1, false);
    const juce::MouseEvent release(source, {9.0f, 9.0f}, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &up,
                                   &up, time, {9.0f, 9.0f}, time, 1, false);
    // The handlers are called through Component, where they are public, and dispatch to the
    // button's overrides.
    static_cast<juce::Component&>(up).mouseDown(press);
    static_cast<juce::Component&>(up).mouseUp(release);
    // After the release the rocker is back at index 2, the index a new display starts at, and no
    // click reached the listener.
    EXPECT_EQ(listener.clicks, 0) << "a click on release never runs";
    EXPECT_FLOAT_EQ(rocker.getIndex(), 2.0f);
    // The listener is a local declared after the button, so it is destroyed first. It is removed
    // here so the button keeps no pointer to it.
    up.removeListener(&listener);

    // It draws nothing.
    EXPECT_EQ(paneltest::maxAlphaAround(render(up), 9, 9, 9), 0);
}
