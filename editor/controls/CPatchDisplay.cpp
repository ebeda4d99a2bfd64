/*
 * Draws the status text and turns mouse input into listener reports or mode toggles. setText
 * counts each change of text in a version number, and pictureKey is built from that number, so two
 * different texts never share a key.
 */
#include "editor/controls/CPatchDisplay.h"

#include "processor/PluginProcessor.h"

CPatchDisplay::CPatchDisplay(PluginProcessor& processor_, int controlId_, ValueChangedListener* listener_,
                             juce::Colour colour_, float scale_)
    : processor(processor_), colour(colour_), controlId(controlId_), listener(listener_), scale(scale_)
{
}

juce::Colour CPatchDisplay::colourOf(const kqv::DisplayColour& c)
{
    return juce::Colour(juce::uint8(c.r & 0xFF), juce::uint8(c.g & 0xFF), juce::uint8(c.b & 0xFF),
                        juce::uint8(c.a & 0xFF));
}

void CPatchDisplay::setText(const juce::String& newText)
{
    // Only a real change bumps the version: setting the same text twice keeps the picture key
    // equal.
    if (newText != text)
        ++textVersion;
    text = newText;
}

void CPatchDisplay::paint(juce::Graphics& g)
{
    // Font height follows the editor scale: at scale 1.5 the text is 21 points.
    g.setFont(14.0f * scale);
    g.setColour(colour);
    g.drawText(text, getLocalBounds(), juce::Justification::centredLeft, true);
}

void CPatchDisplay::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isShiftDown()) {
        // The halves come from integer division: in a 101-pixel-wide display, x 0..49 toggles MIDI
        // mode and x 50 on toggles sync.
        if (e.x < getWidth() / 2)
            processor.setMidiMode(processor.midiMode == 0 ? 1 : 0);
        else
            processor.setSyncMode(processor.syncMode == 0 ? 1 : 0);
        if (endStatusHold)
            endStatusHold();
        // The Shift path returns before the listener, so no 1 is reported, but mouseUp still
        // reports 0.
        return;
    }
    if (listener != nullptr)
        listener->valueChanged(controlId, 1.0f);
}

void CPatchDisplay::mouseUp(const juce::MouseEvent&)
{
    if (listener != nullptr)
        listener->valueChanged(controlId, 0.0f);
}

// Leaving the display also reports 0, so a press dragged off the control ends as a release.
void CPatchDisplay::mouseExit(const juce::MouseEvent&)
{
    if (listener != nullptr)
        listener->valueChanged(controlId, 0.0f);
}
