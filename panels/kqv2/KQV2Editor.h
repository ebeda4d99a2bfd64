#pragma once
// The KQV2 panel: a complete 1280 x 720 front panel of vector-drawn and
// picture controls over one stretched background picture. A column of
// knobs, a mute, an FX-send and an instrument selector for each part, the
// part selectors, sixteen step keys with their lights, transport, tempo,
// pattern and length readouts with rockers, sync, MIDI-mode and page
// switches, shuffle and flam, the PCF filter effect, two menus and a close
// button. The plug-in editor keeps one and sets `processor`; the panel
// reaches the engine through it and the editor's menus through the
// processor's active editor.

#include "panels/kqv2/KQV2Controls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class PluginProcessor;
class OtherLookAndFeel;
class CustomBitmapDisplay;

class KQV2Editor : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   public juce::Button::Listener,
                   public juce::Slider::Listener {
public:
    KQV2Editor();
    ~KQV2Editor() override;

    // Mouse: a drag anywhere on the panel's own surface moves the panel.
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Sample files dropped on an instrument selector load into that part and
    // the following ones.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray&, int, int) override {}
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray&) override {}
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    // Sets every control from the processor's and the engine's state,
    // without notifying anyone.
    void refreshFromProcessor();
    // Host parameters 59 + part (FX sends) and 70 + part (mutes): toggles
    // the part's, or with `all` all eleven (see the .cpp).
    void toggleFxSend(int part, bool all);
    void toggleMute(int part, bool all);

    // Takes ownership of a loaded picture and returns it.
    juce::Image* addImage(juce::Image* image);

    // Set by the owner before the panel is shown; not owned.
    PluginProcessor* processor = nullptr;

    // What the panel holds, in construction order.
    int getNumControls() const { return int(controls.size()); }
    juce::Component* getControl(int index) const;
    const kqv2::ControlItem& getItem(int index) const;
    const std::vector<std::unique_ptr<juce::Image>>& getImages() const { return images; }
    const juce::Drawable* getBackground() const { return background.get(); }
    const OtherLookAndFeel* getOtherLookAndFeel() const { return otherLookAndFeel.get(); }
    juce::Typeface::Ptr getTypeface() const { return typeface; }
    const juce::TooltipWindow& getTooltipWindow() const { return tooltipWindow; }
    bool isLengthDragActive() const { return lengthDragActive; }
    int getBlinkPhase() const { return blinkPhase; }

private:
    void createControl(const kqv2::ControlItem& item);
    void loadImages();
    // The control's place in the list, -1 for none.
    int indexOf(const juce::Component* control) const;
    // The first control with this role and index.
    juce::Component* find(kqv2::Role role, int index = 0) const;
    void stepRocker(kqv2::Role role, int direction);

    std::unique_ptr<OtherLookAndFeel> otherLookAndFeel;
    juce::Point<float> dragStart;
    int blinkPhase = 0;
    juce::Typeface::Ptr typeface;
    bool showSampleNames = false;
    bool lengthDragActive = false;
    juce::TooltipWindow tooltipWindow;
    std::vector<std::unique_ptr<juce::Image>> images;
    std::vector<std::unique_ptr<juce::Component>> controls;
    CustomBitmapDisplay* lengthRocker = nullptr;
    CustomBitmapDisplay* patternRocker = nullptr;
    CustomBitmapDisplay* tempoRocker = nullptr;
    juce::TextButton* closeButton = nullptr;
    std::unique_ptr<juce::Drawable> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KQV2Editor)
};
