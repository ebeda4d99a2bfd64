/*
 * Builds the KQV2 panel from the static control list and draws its background. The constructor
 * makes one control per list item, in list order, so position i in `controls` pairs with item i of
 * `controlItems()`; getControl, getItem, indexOf and find all depend on that pairing. After every
 * control exists, the pictures load and go to knobs, text buttons, rocker displays and step
 * lights. A second pass then sets button timing, rocker links and slider inversion. Pressing and
 * dragging on the panel's own surface moves the whole panel.
 */
#include "panels/kqv2/KQV2Editor.h"

#include "panels/controls/ControlArt.h"
#include "panels/controls/buttons/CustomBitmapButton.h"
#include "panels/controls/buttons/CustomBitmapDisplay.h"
#include "panels/controls/buttons/CustomMultiStateButton.h"
#include "panels/controls/buttons/CustomTextButton.h"
#include "panels/controls/buttons/CustomTextButtonWithRelease.h"
#include "panels/controls/buttons/CustomToggleButton.h"
#include "panels/controls/sliders/CustomKnob.h"
#include "panels/controls/sliders/CustomKnobDigits.h"
#include "panels/controls/sliders/CustomSlider.h"
#include "panels/kqv2/KQV2Images.h"
#include "panels/lookandfeel/OtherLookAndFeel.h"

#include "PanelArt.h"
#include "util/Trace.h"

using kqv2::ControlKind;
using kqv2::ControlItem;
using kqv2::Role;

namespace {

// Each kind maps to one class, built with the item's component name. A value outside the listed
// kinds gives nullptr.
std::unique_ptr<juce::Component> makeControl(ControlKind kind, const juce::String& name)
{
    switch (kind) {
    case ControlKind::bitmapDisplay: return std::make_unique<CustomBitmapDisplay>(name);
    case ControlKind::bitmapButton: return std::make_unique<CustomBitmapButton>(name);
    case ControlKind::multiStateButton: return std::make_unique<CustomMultiStateButton>(name);
    case ControlKind::textButton: return std::make_unique<CustomTextButton>(name);
    case ControlKind::releaseButton: return std::make_unique<CustomTextButtonWithRelease>(name);
    case ControlKind::toggleButton: return std::make_unique<CustomToggleButton>(name);
    case ControlKind::knob: return std::make_unique<CustomKnob>(name);
    case ControlKind::knobDigits: return std::make_unique<CustomKnobDigits>(name);
    case ControlKind::switchSlider: return std::make_unique<CustomSlider>(name);
    case ControlKind::plainTextButton: return std::make_unique<juce::TextButton>(name);
    case ControlKind::plainToggleButton: return std::make_unique<juce::ToggleButton>(name);
    case ControlKind::plainSlider: return std::make_unique<juce::Slider>(name);
    }
    return nullptr;
}

} // namespace

// The tooltip window is attached to the panel and waits 700 ms before showing a tip.
KQV2Editor::KQV2Editor() : tooltipWindow(this, 700)
{
    otherLookAndFeel = std::make_unique<OtherLookAndFeel>();
    dragStart = {0.0f, 0.0f};
    showSampleNames = false;
    lengthDragActive = false;
    blinkPhase = 0;

    // Every control must exist before loadImages runs, because it walks `controls` by index.
    for (const auto& item : kqv2::controlItems())
        createControl(item);

    background = juce::Drawable::createFromImageData(PanelArt::kqv2_background_jpg,
                                                     size_t(PanelArt::kqv2_background_jpgSize));
    loadImages();

    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlItem& item = kqv2::controlItems()[i];
        if (auto* button = dynamic_cast<juce::Button*>(controls[i].get())) {
            if (item.onMouseDown)
                button->setTriggeredOnMouseDown(true);
            if (item.repeats)
                button->setRepeatSpeed(400, 50);
        }
        // Rockers were recorded in createControl during the first pass, so this link must come
        // after it. patternStep goes to the pattern rocker, tempoStep to the tempo rocker, and any
        // other role to the length rocker.
        if (auto* release = dynamic_cast<CustomTextButtonWithRelease*>(controls[i].get()))
            release->setLinkedDisplay(item.role == Role::patternStep  ? patternRocker
                                      : item.role == Role::tempoStep ? tempoRocker
                                                                     : lengthRocker);
        if (item.inverted)
            if (auto* slider = dynamic_cast<CustomSlider*>(controls[i].get()))
                slider->setInverted();
    }

    typeface = kqv::makePtSansNarrowTypeface();
    // This matches the 1280 x 720 rectangle that paint stretches the background into.
    setSize(1280, 720);
}

// Controls first, in the order they were made, then the background, the
// look-and-feel and the pictures.
KQV2Editor::~KQV2Editor()
{
    for (auto& control : controls) {
        // Moving each control out before resetting it destroys the controls one at a time, in list
        // order, and leaves an empty slot behind.
        auto doomed = std::move(control);
        doomed.reset();
    }
    // These pointers referred into the controls just destroyed; clearing them leaves none
    // dangling.
    lengthRocker = patternRocker = tempoRocker = nullptr;
    closeButton = nullptr;
    background.reset();
    otherLookAndFeel.reset();
    for (auto& image : images)
        image.reset();
}

void KQV2Editor::createControl(const ControlItem& item)
{
    controls.push_back(makeControl(item.kind, item.name));
    juce::Component* control = controls.back().get();
    // Rocker index 0 is length, 1 is pattern and any other value is tempo. The static_cast
    // requires the list to give rockers the bitmapDisplay kind.
    if (item.role == Role::rocker) {
        auto* display = static_cast<CustomBitmapDisplay*>(control);
        (item.index == 0 ? lengthRocker : item.index == 1 ? patternRocker : tempoRocker) = display;
    }
    if (item.role == Role::closeButton)
        closeButton = static_cast<juce::TextButton*>(control);

    addAndMakeVisible(control);
    // A tooltip is set only on controls that accept one; its text is read as UTF-8.
    if (item.tooltip != nullptr)
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(control))
            client->setTooltip(juce::String::fromUTF8(item.tooltip));
    // Every button reports to this panel. A zero colour leaves the look-and-feel's colour in
    // place.
    if (auto* button = dynamic_cast<juce::Button*>(control)) {
        if (item.text != nullptr)
            button->setButtonText(item.text);
        button->addListener(this);
        if (item.colour != 0)
            button->setColour(juce::TextButton::buttonColourId, juce::Colour(item.colour));
        if (item.onColour != 0)
            button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(item.onColour));
    }
    // Every slider reports to this panel and shows no text box; the 80 x 20 box size has no effect
    // without a box.
    if (auto* slider = dynamic_cast<juce::Slider*>(control)) {
        slider->setRange(item.minimum, item.maximum, item.interval);
        slider->setSliderStyle(item.style);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
        if (item.outline)
            slider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x008E989B));
        slider->addListener(this);
    }
    control->setBounds(item.bounds);
}

// Every load decodes its own copy; a picture that does not decode stays a
// null image and is handed on like any other.
void KQV2Editor::loadImages()
{
    // Each call decodes picture i and appends it to `images`. Since `images` starts empty, picture
    // i ends up at position i.
    auto load = [this](int i) {
        const auto source = kqv2::imageSource(i);
        return addImage(new juce::Image(juce::ImageFileFormat::loadFrom(source.data, size_t(source.size))));
    };
    for (int i = 0; i <= kqv2::masterFace; ++i)
        load(i);
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlItem& item = kqv2::controlItems()[i];
        // At this point only pictures 0..masterFace are loaded, so a knob's face index must be no
        // higher than masterFace.
        if (item.face >= 0)
            if (auto* knob = dynamic_cast<CustomKnob*>(controls[i].get()))
                knob->setImage(*images[size_t(item.face)]);
    }
    for (int i = kqv2::masterFace + 1; i < kqv2::kImageCount; ++i)
        load(i);
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlItem& item = kqv2::controlItems()[i];
        juce::Component* control = controls[i].get();
        if (auto* button = dynamic_cast<CustomTextButton*>(control)) {
            if (item.offPicture >= 0)
                button->setImage(0, *images[size_t(item.offPicture)]);
            if (item.onPicture >= 0)
                button->setImage(1, *images[size_t(item.onPicture)]);
        } else if (auto* display = dynamic_cast<CustomBitmapDisplay*>(control)) {
            // Every bitmap display gets the same three rocker pictures, starting at
            // kRockerPictures.
            for (int slot = 0; slot < 3; ++slot)
                display->setImage(slot, *images[size_t(kqv2::kRockerPictures + slot)]);
        } else if (auto* light = dynamic_cast<CustomToggleButton*>(control)) {
            // Every CustomToggleButton gets the same step-light picture for its on state.
            light->setOnImage(*images[size_t(kqv2::kStepLightPicture)]);
        }
    }
}

juce::Image* KQV2Editor::addImage(juce::Image* image)
{
    // The vector takes ownership. The returned pointer stays valid while the vector holds it, even
    // if the vector grows.
    images.emplace_back(image);
    return image;
}

juce::Component* KQV2Editor::getControl(int index) const
{
    // An out-of-range index gives nullptr rather than failing.
    return index >= 0 && index < int(controls.size()) ? controls[size_t(index)].get() : nullptr;
}

const ControlItem& KQV2Editor::getItem(int index) const
{
    const auto& items = kqv2::controlItems();
    // The index is clamped instead of checked: -1 gives the first item, and anything past the end
    // gives the last.
    return items[size_t(juce::jlimit(0, int(items.size()) - 1, index))];
}

int KQV2Editor::indexOf(const juce::Component* control) const
{
    // This is a linear search by pointer identity.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].get() == control)
            return int(i);
    return -1;
}

juce::Component* KQV2Editor::find(Role role, int index) const
{
    const auto& items = kqv2::controlItems();
    // Only the first match is returned, so duplicated role/index pairs after it can't be reached
    // this way.
    for (size_t i = 0; i < controls.size(); ++i)
        if (items[i].role == role && items[i].index == index)
            return controls[i].get();
    return nullptr;
}

void KQV2Editor::mouseDown(const juce::MouseEvent& event)
{
    // The press point is stored in the panel's local coordinates.
    dragStart = {float(event.x), float(event.y)};
}

// dragStart stays where the press was, in the panel's own coordinates, so
// the panel follows the pointer.
void KQV2Editor::mouseDrag(const juce::MouseEvent& event)
{
    // Example: press at (100, 50), pointer now at (130, 45) gives dx 30 and dy -5. Moving the
    // panel by that amount puts the press point back under the pointer.
    const int dx = int(float(event.x) - dragStart.x);
    const int dy = int(float(event.y) - dragStart.y);
    // This logs JUCE's own distance from the drag start; the move itself doesn't use it.
    kqv::trace("mouseDrag bounds=%d,%d\n", event.getDistanceFromDragStartX(), event.getDistanceFromDragStartY());
    setBounds(getX() + dx, getY() + dy, getWidth(), getHeight());
}

void KQV2Editor::paint(juce::Graphics& g)
{
    // Black is filled first, so a missing background, or any area it leaves uncovered, shows
    // black.
    g.fillAll(juce::Colour(0xFF000000));
    g.setColour(juce::Colour(0xFF000000));
    // The background is stretched to the full panel whatever its own proportions are.
    if (background != nullptr)
        background->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, 1280.0f, 720.0f),
                               juce::RectanglePlacement::stretchToFit, 1.0f);
}
