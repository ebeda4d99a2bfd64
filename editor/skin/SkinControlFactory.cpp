/*
 * Turns one parsed skin line and its image into a configured slider-based control.
 * createSkinControl first asks makeControlOfType for a control of the line's type, which sets the
 * frame count, range and style. It then names the control, places it within the panel area, sets
 * the draw scale for a few types and attaches the editor and panel listeners. applyNameRules runs
 * after all of that, so its settings for particular names override the type's defaults.
 * stripFrameCount is the shared rule for how many frames a strip image holds.
 */
#include "editor/skin/SkinControlFactory.h"

#include "editor/controls/CBitmapButton.h"
#include "editor/controls/CBitmapRocker.h"
#include "editor/controls/CHorizontalSwitch.h"
#include "editor/controls/CIlluButton.h"
#include "editor/controls/CMovieBitmap.h"
#include "editor/controls/CScrollDigits.h"

int stripFrameCount(const juce::Image* image, int lineHeight)
{
    // Example: a 640-pixel-high strip with lineHeight 10 gives 64 frames. A lineHeight of 0, a
    // null or invalid image, or a zero-height image falls back to 64.
    if (lineHeight < 1 || image == nullptr || !image->isValid() || image->getHeight() < 1)
        return 64;
    // Integer division truncates, so an image shorter than one line (5 pixels with lineHeight 10)
    // would give 0; jmax lifts that to 1.
    return juce::jmax(1, image->getHeight() / lineHeight);
}

namespace {

// Knobs are normalised to 0..1 in steps of 0.001 and are turned by dragging vertically; a
// double-click puts the value back to 0.5.
std::unique_ptr<CBitmapSlider> makeKnob(juce::Image* image, int frames)
{
    auto knob = std::make_unique<CBitmapSlider>(image, frames);
    knob->setRange(0.0, 1.0, 0.001);
    knob->setDoubleClickReturnValue(true, 0.5);
    knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    return knob;
}

// Shared setup for two-state controls: a step of 1.0 over 0..1 lets the value be only 0 or 1.
// Control must derive from CBitmapSlider for the return to convert.
template <typename Control, typename... Args>
std::unique_ptr<CBitmapSlider> makeButton(Args&&... args)
{
    auto button = std::make_unique<Control>(std::forward<Args>(args)...);
    button->setRange(0.0, 1.0, 1.0);
    return button;
}

// The control of a type with its range and style; nullptr for other types.
std::unique_ptr<CBitmapSlider> makeControlOfType(const kqv::SkinLine& line, juce::Image* image)
{
    // A type with no case below falls to default and gives nullptr, which createSkinControl passes
    // on as no control.
    switch (line.type) {
    case kqv::kSkinKnob:
        return makeKnob(image, stripFrameCount(image, line.lineHeight));
    case kqv::kSkinKnob64: {
        auto knob = makeKnob(image, stripFrameCount(image, line.lineHeight));
        // The frame count is set after construction, so this type draws 64 frames whatever
        // stripFrameCount worked out from the image.
        knob->numFrames = 64;
        return knob;
    }
    case kqv::kSkinMovie: {
        auto movie = std::make_unique<CMovieBitmap>(image, stripFrameCount(image, line.lineHeight));
        // As with the 64-frame knob, this overrides the count derived from the image height.
        movie->numFrames = 9;
        movie->setRange(0.0, 1.0, 0.001);
        return movie;
    }
    case kqv::kSkinHorizontalSwitch: {
        auto control = makeButton<CHorizontalSwitch>(image);
        control->setSliderStyle(juce::Slider::LinearHorizontal);
        return control;
    }
    // Rockers get no range here; createSkinControl sets their position to 1.0 as its last step.
    case kqv::kSkinVerticalRocker:
        return std::make_unique<CBitmapRocker>(image, false);
    case kqv::kSkinHorizontalRocker:
        return std::make_unique<CBitmapRocker>(image, true);
    case kqv::kSkinLampButton: {
        auto lamp = std::make_unique<CIlluButton>(image, 4);
        lamp->setRange(0.0, 1.0, 1.0);
        // Any nonzero blendMode on the line turns the flag on.
        lamp->blendMode = line.blendMode != 0;
        return lamp;
    }
    case kqv::kSkinPushButton:
        return makeButton<CIlluButton>(image, 2);
    case kqv::kSkinStepButton:
        return makeButton<CIlluButton>(image, 6);
    case kqv::kSkinToggle:
        return makeButton<CBitmapButton>(image, 2);
    case kqv::kSkinDigits: {
        auto digits = std::make_unique<CScrollDigits>(image);
        digits->setRange(0.0, 999.0, 1.0);
        digits->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        return digits;
    }
    default:
        return nullptr;
    }
}

// Matching is exact and case-sensitive on the line's name, and each rule also checks the type, so
// a name on a line of another type is left as built.
void applyNameRules(const kqv::SkinLine& line, CBitmapSlider& control)
{
    const std::string& name = line.name;
    const bool knob = line.type == kqv::kSkinKnob || line.type == kqv::kSkinKnob64;
    if (knob && (name == "PRESCALE" || name == "PRESCALEDISP")) {
        control.inverted = true;
        control.setRange(0.0, 3.0, 0.001);
        control.numFrames = 4;
        control.setSliderStyle(juce::Slider::LinearVertical);
    } else if (line.type == kqv::kSkinKnob && name == "TEMPOKNOB") {
        control.setRange(30.0, 300.0, 1.0);
        control.setSliderStyle(juce::Slider::LinearVertical);
    } else if (line.type == kqv::kSkinDigits && (name == "STEPSDIGITS" || name == "STEPDISPLAY")) {
        // The static_cast relies on makeControlOfType building every kSkinDigits line as a
        // CScrollDigits.
        static_cast<CScrollDigits&>(control).numDigits = 2;
        control.setRange(0.0, 99.0, 0.25);
    } else if (line.type == kqv::kSkinDigits && name == "PATTERNDIGITS") {
        control.setRange(0.0, 127.0, double(0.1f));
    }
}

} // namespace

std::unique_ptr<CBitmapSlider> createSkinControl(const kqv::SkinLine& line, juce::Image* image,
                                                 juce::Slider::Listener* editor, juce::Slider::Listener* panel,
                                                 juce::Rectangle<int> panelArea)
{
    auto control = makeControlOfType(line, image);
    // Returns before any naming or listener work when the type has no control.
    if (control == nullptr)
        return nullptr;
    const auto name = juce::String::fromUTF8(line.name.c_str());
    control->setName(name);
    // The horizontal switch keeps an empty component ID, so a lookup by ID will not find it; every
    // other control's ID equals its name.
    if (line.type != kqv::kSkinHorizontalSwitch)
        control->setComponentID(name);
    control->place({line.bounds.x, line.bounds.y, line.bounds.width, line.bounds.height}, panelArea);
    if (line.type == kqv::kSkinMovie || line.type == kqv::kSkinDigits || line.type == kqv::kSkinToggle)
        control->drawScale = line.scale;
    if (editor != nullptr)
        control->addListener(editor);
    // Only these four types report to the panel; every other type reports only to the editor, when
    // one is given.
    const bool panelListens = line.type == kqv::kSkinKnob || line.type == kqv::kSkinMovie ||
                              line.type == kqv::kSkinHorizontalSwitch || line.type == kqv::kSkinKnob64;
    if (panel != nullptr && panelListens)
        control->addListener(panel);
    applyNameRules(line, *control);
    // The dynamic_cast matches both rocker orientations and leaves every other control untouched.
    if (auto* rocker = dynamic_cast<CBitmapRocker*>(control.get()))
        rocker->setPosition(1.0);
    return control;
}
