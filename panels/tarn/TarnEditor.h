#pragma once
// The Tarn panel: a 1000 x 661 front panel laid out like a hardware drum
// machine over one stretched picture. Instrument knobs along the top with
// the part keys below them, sixteen step keys along the bottom, transport,
// mode, memory and filter-effect keys at the left, and a data knob with a
// small readout that sets tempo, shuffle or flam. Knobs are plain framework
// sliders, keys multi-state buttons, the readout a read-only text box.
//
// The handlers act on `processor` and its engine; with no processor set they
// only write their trace line. The panel also shows, at half size in its top
// left corner, the picture gfx/tarn.png of the data folder when one is there.

#include "panels/tarn/TarnControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kqv {
class Synth808;
}

#include <memory>
#include <vector>

class PluginProcessor;

class TarnEditor : public juce::Component, public juce::Slider::Listener, public juce::Button::Listener {
public:
    TarnEditor();
    ~TarnEditor() override;

    // A drag on the panel's own surface moves the panel.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    // Takes ownership of a loaded picture and returns it.
    juce::Image* addImage(juce::Image* image);

    // Set by the owner before the panel is used; not owned.
    PluginProcessor* processor = nullptr;

    // What the panel holds, in creation order.
    int getNumControls() const { return int(controls.size()); }
    juce::Component* getControl(int index) const;
    const std::vector<std::unique_ptr<juce::Image>>& getImages() const { return images; }
    const juce::Image* getFileImage() const { return fileImage; }
    const juce::Drawable* getPanelDrawable() const { return panelDrawable.get(); }

    // The modes the keys switch.
    int getLengthMode() const { return lengthMode; }
    int getMuteMode() const { return muteMode; }
    int getSoloMode() const { return soloMode; }
    int getFxSendMode() const { return fxSendMode; }
    int getTapMode() const { return tapMode; }
    // What the data knob sets: 0 tempo, 1 shuffle, 2 nothing, 3 flam.
    int getDataMode() const { return dataMode; }

private:
    void createControl(const tarn::ControlItem& item);
    // The control's row in the control table, or null.
    const tarn::ControlItem* itemOf(const juce::Component* control) const;
    // The part keys (stage one of a click): what they do by mode and
    // modifier; every plain click also selects the current pattern again.
    void partStage(const tarn::ControlItem& item, bool modifierHeld);
    void partStage(kqv::Synth808& engine, const tarn::ControlItem& item, bool modifierHeld);
    // Each key's own effect (stage two).
    void buttonStage(const tarn::ControlItem& item, const juce::Button& button, bool shiftHeld);
    void buttonStage(kqv::Synth808& engine, const tarn::ControlItem& item, int toggled, bool shiftHeld);

    juce::Point<float> dragStart;
    juce::Image* fileImage = nullptr;
    std::vector<std::unique_ptr<juce::Image>> images;
    int lengthMode = 0;
    int muteMode = 0;
    int soloMode = 0;
    int fxSendMode = 0;
    int tapMode = 0;
    int dataMode = 0;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::unique_ptr<juce::Drawable> panelDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarnEditor)
};
