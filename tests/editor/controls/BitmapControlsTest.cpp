// The skin bitmap controls: which frame each class draws for its state, the
// pixels that land on screen, and how user input is reported.

#include "editor/controls/CBitmapButton.h"
#include "editor/controls/CBitmapRocker.h"
#include "editor/controls/CIlluButton.h"
#include "editor/controls/CMovieBitmap.h"
#include "editor/controls/CPatchDisplay.h"
#include "editor/controls/CScrollDigits.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A vertical strip whose frame k is filled with the colour of code k (red =
// 4 x k + 1, green 200, blue 0), cells of width x height.
juce::Image codedStrip(int frames, int width, int height)
{
    // Frame k occupies rows k × height to (k + 1) × height − 1 and its red is 4 × k + 1, so red
    // stays within a byte up to 64 frames (frame 63 is 253); the image starts cleared, so anything
    // outside the strip reads as transparent.
    juce::Image image(juce::Image::ARGB, width, frames * height, true);
    juce::Graphics g(image);
    for (int k = 0; k < frames; ++k) {
        g.setColour(juce::Colour(juce::uint8(4 * k + 1), juce::uint8(200), juce::uint8(0)));
        g.fillRect(0, k * height, width, height);
    }
    return image;
}

// The frame code seen at (x, y) of the component's snapshot; -1 when the
// pixel is not a coded colour (nothing drawn there).
int frameSeenAt(juce::Component& c, int x, int y)
{
    // Each call takes a fresh snapshot of the whole component at scale 1, so a read always
    // reflects the control's current state.
    const juce::Image shot = c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
    const juce::Colour pixel = shot.getPixelAt(x, y);
    // A partly transparent or blended pixel fails these checks and counts as nothing drawn rather
    // than as a wrong frame.
    if (pixel.getAlpha() < 250 || pixel.getGreen() != 200)
        return -1;
    // The red code is mapped back to its frame: red 13 gives (13 − 1) / 4 = 3.
    return (pixel.getRed() - 1) / 4;
}

// Static choices, checked without drawing anything: slider frames, lamp and toggle frames, rocker
// halves and the digits of a number.
TEST(BitmapControls, FrameChoices)
{
    struct Case {
        const char* what;
        int got;
        int want;
    };
    // The results are computed when the table is built and checked in the loop below; each row's
    // text names the case when it fails. The wanted slider frames fit (value − min) / (max − min)
    // × (frames − 1) with the fraction dropped: 0.5 gives 31.5, so 31, and tempo 120 gives 90 /
    // 270 × 63 = 21.
    const Case cases[] = {
        {"64 frames at 0.5", CBitmapSlider::frameOfValue(0.5, 0.0, 1.0, 64, false), 31},
        {"64 frames at 1", CBitmapSlider::frameOfValue(1.0, 0.0, 1.0, 64, false), 63},
        {"inverted 4 frames at 3", CBitmapSlider::frameOfValue(3.0, 0.0, 3.0, 4, true), 0},
        {"inverted 4 frames at 0", CBitmapSlider::frameOfValue(0.0, 0.0, 3.0, 4, true), 3},
        {"tempo 120 of 30..300, 64 frames", CBitmapSlider::frameOfValue(120.0, 30.0, 300.0, 64, false), 21},
        {"empty range", CBitmapSlider::frameOfValue(5.0, 1.0, 1.0, 64, false), 0},
        {"NaN value", CBitmapSlider::frameOfValue(std::nan(""), 0.0, 1.0, 64, false), 0},
        {"0 frames count as 1", CBitmapSlider::frameOfValue(1.0, 0.0, 1.0, 0, false), 0},
        {"far outside the range stays next to the strip", CBitmapSlider::frameOfValue(1e300, 0.0, 1.0, 64, false),
         64},
        {"lamp 1 up", CIlluButton::frameOf(1, 0.0), 2},
        {"lamp 1 pressed", CIlluButton::frameOf(1, 1.0), 3},
        {"lamp 2 up (6 frames)", CIlluButton::frameOf(2, 0.0), 4},
        {"toggle off", CBitmapButton::frameOf(0.0, 0.0, 1.0, 2, false), 0},
        {"toggle on", CBitmapButton::frameOf(1.0, 0.0, 1.0, 2, false), 1},
        {"inverted toggle on", CBitmapButton::frameOf(1.0, 0.0, 1.0, 2, true), 0},
        {"one-frame menu button", CBitmapButton::frameOf(1.0, 0.0, 1.0, 1, false), 0},
        {"rocker: right half of a horizontal rocker", int(CBitmapRocker::positionAt(30, 5, 44, 22, true)), 0},
        {"rocker: middle counts as right", int(CBitmapRocker::positionAt(22, 5, 44, 22, true)), 0},
        {"rocker: left half", int(CBitmapRocker::positionAt(21, 5, 44, 22, true)), 2},
        {"rocker: top of a vertical rocker", int(CBitmapRocker::positionAt(5, 10, 22, 44, false)), 0},
        {"rocker: bottom", int(CBitmapRocker::positionAt(5, 22, 22, 44, false)), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    using Digits = std::vector<int>;
    // digitsOf keeps the lowest digits and drops the fraction: 1234 in three digits gives 2, 3, 4
    // and 128.7 gives 1, 2, 8; the last line pins what a negative value gives.
    EXPECT_EQ(CScrollDigits::digitsOf(128.7, 3), (Digits{1, 2, 8}));
    EXPECT_EQ(CScrollDigits::digitsOf(7.0, 3), (Digits{0, 0, 7}));
    EXPECT_EQ(CScrollDigits::digitsOf(16.75, 2), (Digits{1, 6}));
    EXPECT_EQ(CScrollDigits::digitsOf(5.0, 2), (Digits{0, 5}));
    EXPECT_EQ(CScrollDigits::digitsOf(1234.0, 3), (Digits{2, 3, 4}));
    EXPECT_EQ(CScrollDigits::digitsOf(-5.0, 2), (Digits{0, -1}));
}

// The lamp is never given bounds here: only its level is checked, and each call to setLit moves it
// halfway to 1, so after n calls it stands at 1 − 2^−n.
TEST(BitmapControls, LampFadesHalfwayEachRefresh)
{
    juce::Image strip = codedStrip(4, 10, 10);
    CIlluButton lamp(&strip, 4);
    std::vector<float> levels;
    // Each call stands for one refresh; ten of them bring the level within 0.001 of 1, after which
    // it no longer changes.
    for (int i = 0; i < 12; ++i) {
        lamp.setLit(1);
        levels.push_back(lamp.litLevel);
    }
    EXPECT_FLOAT_EQ(levels[0], 0.5f);
    EXPECT_FLOAT_EQ(levels[1], 0.75f);
    EXPECT_FLOAT_EQ(levels[2], 0.875f);
    EXPECT_GT(levels[9], 0.999f);
    EXPECT_EQ(levels[10], levels[11]) << "stops once within 0.001";
    EXPECT_EQ(lamp.litIndex, 1);
}

// Each control on a coded strip, set to a state, shows the frame of that
// state in its middle (or nothing).
TEST(BitmapControls, PixelsOfTheChosenFrame)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CBitmapSlider>(juce::Image*)> make;
        int frames;
        int wantFrame;
    };
    // Each case builds its control from the strip it is given, because the strip is made per case
    // with that case's own number of frames.
    const Case cases[] = {
        {"knob of 64 at 0.5",
         [](juce::Image* i) {
             auto s = std::make_unique<CBitmapSlider>(i, 64);
             s->setRange(0.0, 1.0, 0.001);
             s->setSliderStyle(juce::Slider::RotaryVerticalDrag);
             s->setValue(0.5);
             return s;
         },
         64, 31},
        {"inverted scale at 1 of 0..3",
         [](juce::Image* i) {
             auto s = std::make_unique<CBitmapSlider>(i, 4);
             s->inverted = true;
             s->setRange(0.0, 3.0, 0.001);
             s->setSliderStyle(juce::Slider::LinearVertical);
             s->setValue(1.0);
             return s;
         },
         4, 2},
        {"lamp 1 of 4, pressed",
         [](juce::Image* i) {
             auto s = std::make_unique<CIlluButton>(i, 4);
             s->setRange(0.0, 1.0, 1.0);
             s->setValue(1.0);
             s->setLit(1);
             return s;
         },
         4, 3},
        {"lamp 1 of 2: outside the strip, nothing",
         [](juce::Image* i) {
             auto s = std::make_unique<CIlluButton>(i, 2);
             s->setRange(0.0, 1.0, 1.0);
             s->setLit(1);
             return s;
         },
         2, -1},
        {"step lamp 2 of 6",
         [](juce::Image* i) {
             auto s = std::make_unique<CIlluButton>(i, 6);
             s->setRange(0.0, 1.0, 1.0);
             s->setLit(2);
             return s;
         },
         6, 4},
        {"model picture at frame value 7",
         [](juce::Image* i) {
             auto s = std::make_unique<CMovieBitmap>(i, 9);
             s->setRange(0.0, 8.0, 1.0);
             // The frame comes from frameValue set directly, not from the slider's value: 7 of
             // 0..8 shows frame 7.
             s->frameValue = 7.0f;
             return s;
         },
         9, 7},
        {"toggle on",
         [](juce::Image* i) {
             auto s = std::make_unique<CBitmapButton>(i, 2);
             s->setRange(0.0, 1.0, 1.0);
             s->setValue(1.0);
             return s;
         },
         2, 1},
        {"rocker held right",
         [](juce::Image* i) {
             auto s = std::make_unique<CBitmapRocker>(i, true);
             s->setPosition(0.0);
             return s;
         },
         3, 0},
        {"rocker at rest", [](juce::Image* i) { return std::make_unique<CBitmapRocker>(i, true); }, 3, 1},
    };
    // The rows mirror the frame choices above: lamp 1 pressed is frame 3, lamp 1 of a two-frame
    // strip asks for frame 2, which lies beyond the strip and shows nothing, and a rocker at rest
    // shows frame 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        juce::Image strip = codedStrip(c.frames, 8, 8);
        auto control = c.make(&strip);
        // Frames of 8 × 8 are drawn at twice their size, so pixel (8, 8) lies inside the drawn
        // frame, not on its edge.
        control->setBounds(0, 0, 16, 16); // frames drawn scaled into the bounds
        EXPECT_EQ(frameSeenAt(*control, 8, 8), c.wantFrame);
    }
}

// Ten digit frames of 6 × 10 drawn at scale 2 make cells of 12 × 20; the 24-pixel width holds two
// cells, with x 5 in the left one and x 17 in the right one.
TEST(BitmapControls, DigitsDrawnFromTheRightWithLeadingZeros)
{
    juce::Image strip = codedStrip(10, 6, 10);
    CScrollDigits digits(&strip);
    // A step of 0.25 keeps 16.75 exactly; only the 1 and 6 are drawn, the fraction is not.
    digits.setRange(0.0, 99.0, 0.25);
    digits.numDigits = 2;
    digits.drawScale = 2.0f; // cells of 12 pixels
    digits.setBounds(0, 0, 24, 20);
    digits.setValue(5.0);
    EXPECT_EQ(frameSeenAt(digits, 5, 10), 0);
    EXPECT_EQ(frameSeenAt(digits, 17, 10), 5);
    digits.setValue(16.75);
    EXPECT_EQ(frameSeenAt(digits, 5, 10), 1);
    EXPECT_EQ(frameSeenAt(digits, 17, 10), 6);
}

TEST(BitmapControls, BlendedLampDrawsTheLitFrameOverTheDarkOne)
{
    // Four frames of 4 × 4: frame 0 (rows 0 to 3) is black and frame 2 (rows 8 to 11) is white,
    // the two frames lamp 1 uses when up.
    juce::Image strip(juce::Image::ARGB, 4, 16, true);
    strip.clear({0, 0, 4, 4}, juce::Colour(0xFF000000));  // dark up
    strip.clear({0, 8, 4, 4}, juce::Colour(0xFFFFFFFF));  // lit up
    CIlluButton lamp(&strip, 4);
    lamp.blendMode = true;
    lamp.setBounds(0, 0, 4, 4);
    // In blend mode, red at the centre pixel measures the white frame's opacity over the black
    // one: 0, then about 127 at level 0.5, then 255.
    auto grey = [&] { return lamp.createComponentSnapshot(lamp.getLocalBounds()).getPixelAt(2, 2).getRed(); };
    EXPECT_EQ(grey(), 0) << "litLevel 0: only the dark frame";
    lamp.setLit(1);
    EXPECT_NEAR(grey(), 127, 2) << "litLevel 0.5: the lit frame at half opacity";
    lamp.litLevel = 1.0f;
    EXPECT_EQ(grey(), 255);
}

// Counts value reports by value, as the editor would receive them.
struct Reports : juce::Slider::Listener {
    std::vector<double> values;
    // The value is read when the notification arrives, so the list keeps the order and the values
    // in which reports were delivered.
    void sliderValueChanged(juce::Slider* s) override { values.push_back(s->getValue()); }
};

// A synthetic press at (x, y) on c with no pressure or tilt, one click and no drag, whose press
// position equals its position.
juce::MouseEvent mouseAt(juce::Component& c, int x, int y, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float>(float(x), float(y)),
                            mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, juce::Point<float>(float(x), float(y)),
                            now, 1, false);
}

// Delivers the framework's asynchronous notifications.
void deliverAsyncNotifications()
{
    // Five passes of up to 2 ms each through the dispatch loop, so that value changes posted
    // asynchronously reach the listeners before the checks.
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
}

TEST(BitmapControls, UserInputIsReportedOnceAndLater)
{
    juce::Image strip = codedStrip(4, 8, 8);
    Reports reports;

    CIlluButton lamp(&strip, 4);
    lamp.setRange(0.0, 1.0, 1.0);
    lamp.addListener(&reports);
    // A press on the lamp reports 1 and its release reports 0; the drag in between adds no report.
    lamp.mouseDown(mouseAt(lamp, 1, 1));
    EXPECT_TRUE(reports.values.empty()) << "reported asynchronously";
    deliverAsyncNotifications();
    lamp.mouseDrag(mouseAt(lamp, 3, 3));
    lamp.mouseUp(mouseAt(lamp, 1, 1));
    deliverAsyncNotifications();
    EXPECT_EQ(reports.values, (std::vector<double>{1.0, 0.0}));

    reports.values.clear();
    CBitmapRocker rocker(&strip, true);
    rocker.setBounds(0, 0, 44, 22);
    rocker.addListener(&reports);
    // The rocker starts at rest (1); a press on its right half reports 0, the drag to 35 stays on
    // that half and reports nothing, the drag to 5 reports 2, and release and exit bring back 1.
    rocker.setPosition(1.0); // at rest, as the skin builds it
    deliverAsyncNotifications();
    rocker.mouseDown(mouseAt(rocker, 30, 5));
    rocker.mouseDrag(mouseAt(rocker, 35, 5));
    deliverAsyncNotifications();
    rocker.mouseDrag(mouseAt(rocker, 5, 5));
    deliverAsyncNotifications();
    rocker.mouseUp(mouseAt(rocker, 5, 5));
    rocker.mouseExit(mouseAt(rocker, 50, 5));
    deliverAsyncNotifications();
    EXPECT_EQ(reports.values, (std::vector<double>{1.0, 0.0, 2.0, 1.0})) << "each new position once";

    reports.values.clear();
    CBitmapButton toggle(&strip, 2);
    toggle.setRange(0.0, 1.0, 1.0);
    toggle.addListener(&reports);
    // Each press flips the toggle, first to 1 and then back to 0.
    toggle.mouseDown(mouseAt(toggle, 1, 1));
    deliverAsyncNotifications();
    toggle.mouseDown(mouseAt(toggle, 1, 1));
    deliverAsyncNotifications();
    EXPECT_EQ(reports.values, (std::vector<double>{1.0, 0.0}));

    reports.values.clear();
    CMovieBitmap picture(&strip, 9);
    picture.setRange(0.0, 1.0, 0.001);
    picture.addListener(&reports);
    picture.mouseDown(mouseAt(picture, 1, 1));
    picture.mouseUp(mouseAt(picture, 1, 1));
    deliverAsyncNotifications();
    EXPECT_FALSE(reports.values.empty());
    EXPECT_EQ(reports.values.back(), 0.0);
}

// Records each press the display reports as an (id, value) pair, in order.
struct StatusPresses : ValueChangedListener {
    std::vector<std::pair<int, float>> reports;
    void valueChanged(int id, float value) override { reports.emplace_back(id, value); }
};

TEST(BitmapControls, StatusLineClicksAndShiftClickHalves)
{
    PluginProcessor processor;
    StatusPresses presses;
    int holdsEnded = 0;
    CPatchDisplay display(processor, 1001, &presses, juce::Colours::yellow, 1.0f);
    display.endStatusHold = [&] { ++holdsEnded; };
    display.setBounds(0, 0, 200, 20);
    processor.midiMode = 0;
    processor.syncMode = 1;

    // A plain click reports a press of 1 and then 0 under the display's own id, 1001.
    display.mouseDown(mouseAt(display, 10, 5));
    display.mouseUp(mouseAt(display, 10, 5));
    EXPECT_EQ(presses.reports, (std::vector<std::pair<int, float>>{{1001, 1.0f}, {1001, 0.0f}}));

    presses.reports.clear();
    // On a width of 200, x 99 lies in the left half, which switches midiMode between 0 and 1; x
    // 100 lies in the right half, which switches syncMode.
    display.mouseDown(mouseAt(display, 99, 5, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(processor.midiMode, 1);
    EXPECT_EQ(processor.syncMode, 1);
    display.mouseDown(mouseAt(display, 100, 5, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(processor.syncMode, 0);
    processor.midiMode = 7;
    display.mouseDown(mouseAt(display, 0, 5, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(processor.midiMode, 0) << "any other value becomes 0";
    // The count covers every mouse event since the display was made, the plain click included.
    EXPECT_EQ(holdsEnded, 3);
    EXPECT_TRUE(presses.reports.empty()) << "a Shift-click reports no press";

    // Each component keeps only its low byte: 0x1FF gives 0xFF, 0x100 gives 0, −1 gives 0xFF and
    // 0x180 gives 0x80.
    EXPECT_EQ(CPatchDisplay::colourOf({0x1FF, 0x100, -1, 0x180}), juce::Colour(juce::uint8(0xFF), juce::uint8(0x00), juce::uint8(0xFF), juce::uint8(0x80)));
}

} // namespace
