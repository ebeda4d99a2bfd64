/*
 * Strip whose frame follows frameValue while presses set the slider value. pictureKey adds the
 * hover highlight, so a change of either changes the key.
 */
#include "editor/controls/CMovieBitmap.h"

void CMovieBitmap::mouseDown(const juce::MouseEvent&)
{
    setValueFromInput(1.0);
    repaint();
}

void CMovieBitmap::mouseUp(const juce::MouseEvent&)
{
    setValueFromInput(0.0);
    repaint();
}

PictureKey CMovieBitmap::pictureKey() const
{
    if (!hasPixels())
        return {};
    // The second key field is the highlight, so toggling it alone changes the key.
    return {frameOfValue(frameValue, getMinimum(), getMaximum(), usableFrames(), false), highlighted ? 1 : 0, 0};
}

void CMovieBitmap::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    frameHeight = image->getHeight() / usableFrames();
    frameWidth = image->getWidth();
    drawFrame(g, frameOfValue(frameValue, getMinimum(), getMaximum(), usableFrames(), false), pictureArea(),
              frameWidth, frameHeight, false);
    if (highlighted) {
        g.setColour(juce::Colour(0xFFFF0000));
        // A one-pixel red outline, inset one pixel from the bounds.
        g.drawRect(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2), 1);
    }
}
