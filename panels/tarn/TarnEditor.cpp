/*
 * Builds the Tarn panel from the control table tarn::kControls, one knob, key or readout per row,
 * appended in row order so that controls[i] and kControls[i] describe the same control.
 * getControl, itemOf and the constructor's second loop all rely on that pairing. After the
 * controls it loads the stretched panel picture from built-in data and the optional data-folder
 * picture, then sizes the panel. The panel owns every control, image and the drawable, listens to
 * each knob and key itself, and moves when dragged on its own surface.
 */
#include "panels/tarn/TarnEditor.h"

#include "panels/controls/buttons/CustomMultiStateButton.h"
#include "panels/tarn/TarnFileImage.h"

#include "PanelArt.h"
#include "util/Trace.h"

using tarn::ControlKind;
using tarn::ControlItem;

TarnEditor::TarnEditor()
{
    for (const auto& item : tarn::kControls)
        createControl(item);

    panelDrawable = juce::Drawable::createFromImageData(PanelArt::tarn_panel_png, size_t(PanelArt::tarn_panel_pngSize));

    // readFileImage returns a null image on any failure, but that image is still wrapped and
    // stored, so fileImage is never null after construction; paint checks isValid instead.
    fileImage = addImage(new juce::Image(tarn::readFileImage(tarn::dataFolder())));

    setSize(tarn::kPanelWidth, tarn::kPanelHeight);

    for (size_t i = 0; i < controls.size(); ++i) {
        // Index i of controls is row i of the table, so the table row tells which control needs an
        // id or press triggering.
        const ControlItem& item = tarn::kControls[i];
        if (item.kind == ControlKind::knob && item.hasId)
            controls[i]->setComponentID(item.name);
        // The cast skips knobs and text boxes, so onMouseDown only has an effect on keys, which
        // then fire on press instead of release.
        if (item.onMouseDown)
            if (auto* button = dynamic_cast<juce::Button*>(controls[i].get()))
                button->setTriggeredOnMouseDown(true);
    }

    lengthMode = muteMode = soloMode = fxSendMode = tapMode = dataMode = 0;
}

// The controls in the order they were made, then the picture and the images.
TarnEditor::~TarnEditor()
{
    for (auto& control : controls) {
        auto doomed = std::move(control);
        doomed.reset();
    }
    panelDrawable.reset();
    // fileImage only points into images, so it is cleared before images frees the picture.
    fileImage = nullptr;
    for (auto& image : images)
        image.reset();
}

void TarnEditor::createControl(const ControlItem& item)
{
    const juce::String name(item.name);
    const juce::Rectangle<int> bounds(item.x, item.y, item.w, item.h);
    switch (item.kind) {
    case ControlKind::knob: {
        auto slider = std::make_unique<juce::Slider>(name);
        addAndMakeVisible(*slider);
        slider->setRange(0.0, item.maximum, 0.0);
        slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        const bool dataKnob = item.role == tarn::Role::dataKnob;
        slider->setTextBoxStyle(juce::Slider::NoTextBox, true, dataKnob ? 80 : 0, dataKnob ? 20 : 0);
        slider->addListener(this);
        slider->setBounds(bounds);
        controls.push_back(std::move(slider));
        break;
    }
    case ControlKind::button: {
        auto button = std::make_unique<CustomMultiStateButton>(name);
        addAndMakeVisible(*button);
        button->setButtonText({});
        button->addListener(this);
        button->setBounds(bounds);
        controls.push_back(std::move(button));
        break;
    }
    case ControlKind::textBox: {
        auto text = std::make_unique<juce::TextEditor>(name);
        addAndMakeVisible(*text);
        text->setMultiLine(false);
        text->setReturnKeyStartsNewLine(false);
        text->setReadOnly(true);
        text->setScrollbarsShown(false);
        text->setCaretVisible(false);
        text->setPopupMenuEnabled(true);
        text->setText("123.0", true);
        text->setBounds(bounds);
        controls.push_back(std::move(text));
        break;
    }
    }
}

juce::Image* TarnEditor::addImage(juce::Image* image)
{
    // A null or empty picture is still stored, with size 0,0 in the trace, and the same pointer is
    // returned to the caller.
    const bool valid = image != nullptr && image->isValid();
    kqv::trace("Adding image size=%d,%d\n", valid ? image->getWidth() : 0, valid ? image->getHeight() : 0);
    images.emplace_back(image);
    return image;
}

juce::Component* TarnEditor::getControl(int index) const
{
    // Out-of-range indices, such as -1 or getNumControls(), give null instead of failing.
    return index >= 0 && index < int(controls.size()) ? controls[size_t(index)].get() : nullptr;
}

const ControlItem* TarnEditor::itemOf(const juce::Component* control) const
{
    // A linear search by address; null, or a component this panel did not create, finds no row.
    for (size_t i = 0; i < controls.size(); ++i)
        if (control != nullptr && controls[i].get() == control)
            return &tarn::kControls[i];
    return nullptr;
}

void TarnEditor::mouseDown(const juce::MouseEvent& event)
{
    dragStart = event.position;
}

// dragStart stays where the press was, in the panel's own coordinates, so
// the panel follows the pointer.
void TarnEditor::mouseDrag(const juce::MouseEvent& event)
{
    // Example: a press at (10,10) with the pointer now at (15,12) gives a delta of (5,2); after
    // the move the pointer is again at (10,10) in the panel's coordinates.
    const juce::Point<int> delta = (event.position - dragStart).roundToInt();
    kqv::trace("mouseDrag bounds=%d,%d\n", delta.x, delta.y);
    setBounds(getX() + delta.x, getY() + delta.y, getWidth(), getHeight());
}

void TarnEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF323E44));
    g.setColour(juce::Colour(0xFF000000));
    if (panelDrawable != nullptr)
        panelDrawable->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, float(tarn::kPanelWidth), float(tarn::kPanelHeight)),
                                  juce::RectanglePlacement::stretchToFit, 1.0f);
    if (fileImage != nullptr && fileImage->isValid()) {
        const int w = fileImage->getWidth();
        const int h = fileImage->getHeight();
        // The whole source is scaled to half its size: a 200 x 100 picture covers 0..100 by 0..50,
        // and odd sides round down.
        g.drawImage(*fileImage, 0, 0, w / 2, h / 2, 0, 0, w, h);
    }
}
