#pragma once
// The skin front panel: paints the skin's background, owns the bitmap
// controls the skin loader builds on it, brings every named control up to
// date from the processor and engine (refreshFromProcessor: the editor's
// timer and control handling call it) and takes sample files dropped onto
// the part selectors "INSSELECT1" .. "INSSELECT11".
//
// Controls are found by component ID, which the skin loader sets to the
// control's name; a control the skin does not define is skipped. IDs are
// fixed once a control is on the panel. Nothing the refresh sets notifies a
// listener. Every bitmap control is under the panel's repaint budget
// (RepaintBudget.h): within the editor's ticks it repaints only when its
// picture changed, and as the budget allows.

#include "editor/RepaintBudget.h"
#include "processor/host/EngineDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

class PluginProcessor;

class KQV2Display : public juce::Component, public juce::Slider::Listener, public juce::FileDragAndDropTarget {
public:
    explicit KQV2Display(PluginProcessor& processor);
    ~KQV2Display() override;

    // Sets every control the skin defines from the processor's and the
    // engine's state, in a fixed order; see the .cpp.
    void refreshFromProcessor();
    // The slider value of the control with this ID, without notification;
    // nothing when there is no such slider.
    void setControlValue(const juce::String& name, double value);
    // The child with this component ID, or nullptr.
    juce::Component* findControl(const juce::String& name);

    // Used by the skin loader: a control becomes a visible child owned by
    // the panel (a bitmap control under the repaint budget); the background
    // image (owned by the editor) is drawn scaled into the whole panel.
    void addControl(std::unique_ptr<juce::Component> control);
    void setBackgroundImage(juce::Image* image);
    void setStatusDisplayBounds(juce::Rectangle<int> bounds);
    // Where the status line goes: the skin's STATUSDISPLAY line cut to the
    // panel, else (also when none of it lies on the panel) a strip of
    // kStatusStripHeight along the bottom of the panel.
    juce::Rectangle<int> getStatusDisplayBounds() const;
    static constexpr int kStatusStripHeight = 20;

    void paint(juce::Graphics& g) override;
    void sliderValueChanged(juce::Slider*) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // The timer's repaints of the panel's controls and the status line.
    RepaintBudget repaints{*this};
    juce::Image* backgroundImage = nullptr;
    int ledBlinkPhase = 0;
    bool fileDragActive = false;
    std::vector<std::unique_ptr<juce::Component>> controls;

private:
    void childrenChanged() override;
    void setLamp(const juce::String& name, int level);
    void refreshStepButtons();
    void refreshPartLamps();
    void refreshStepLeds();
    void refreshBoundControls();
    void refreshModelPictures();

    PluginProcessor& processor;
    // The engine's state of this refresh, copied between two blocks.
    std::unique_ptr<kqv::EngineDisplay> shown = std::make_unique<kqv::EngineDisplay>();
    std::optional<juce::Rectangle<int>> statusDisplayBounds;
    // Component ID -> child, rebuilt when the children change.
    juce::HashMap<juce::String, juce::Component*> controlsById;
    bool controlsByIdValid = false;
};
