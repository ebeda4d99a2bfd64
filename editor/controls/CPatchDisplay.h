#pragma once
// The one-line status display. A plain click reports 1 on press and 0 on
// release to its listener; a Shift-click toggles the processor's MIDI mode
// (left half) or host sync (right half) and ends the editor's status hold
// (through endStatusHold, which the editor sets).

#include "editor/controls/PictureKey.h"
#include "editor/controls/ValueChangedListener.h"
#include "editor/skin/formats/SkinSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

class CPatchDisplay : public juce::Component {
public:
    CPatchDisplay(PluginProcessor& processor, int controlId, ValueChangedListener* listener, juce::Colour colour,
                  float scale);

    // Stores the text; the caller repaints.
    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    // What it draws: the text's version, which each new text counts up.
    PictureKey pictureKey() const { return {textVersion, 0, 0}; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

    // A display colour as the status display uses it: the low byte of each
    // component.
    static juce::Colour colourOf(const kqv::DisplayColour& c);

    std::function<void()> endStatusHold;

    PluginProcessor& processor;
    juce::String text;
    juce::Colour colour;
    int controlId;
    ValueChangedListener* listener;
    float scale;

private:
    juce::int64 textVersion = 0;
};
