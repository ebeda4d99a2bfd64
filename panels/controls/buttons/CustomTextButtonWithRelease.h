#pragma once
// An invisible button laid over a rocker picture: pressing it acts like any
// button; releasing it only puts the rocker back to its resting picture
// (index 2). The framework's release handling, and with it a click on
// release, does not run.

#include <juce_gui_basics/juce_gui_basics.h>

class CustomBitmapDisplay;

class CustomTextButtonWithRelease : public juce::TextButton {
public:
    // `name` is the component name, the component ID and the button text
    // (which is never drawn).
    explicit CustomTextButtonWithRelease(const juce::String& name);

    void setLinkedDisplay(CustomBitmapDisplay* display) { linkedDisplay = display; }
    CustomBitmapDisplay* getLinkedDisplay() const { return linkedDisplay; }

    void paintButton(juce::Graphics&, bool, bool) override {}
    void mouseUp(const juce::MouseEvent& event) override;

private:
    CustomBitmapDisplay* linkedDisplay = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomTextButtonWithRelease)
};
