#include "editor/controls/CMovieBitmap.h"

void CMovieBitmap::mouseDown(const juce::MouseEvent&)
{
    setValue(1.0, juce::sendNotificationAsync);
    repaint();
}

void CMovieBitmap::mouseUp(const juce::MouseEvent&)
{
    setValue(0.0, juce::sendNotificationAsync);
    repaint();
}

void CMovieBitmap::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    frameHeight = image->getHeight() / usableFrames();
    frameWidth = image->getWidth();
    drawFrame(g, frameOfValue(frameValue, getMinimum(), getMaximum(), usableFrames(), false), getLocalBounds(),
              frameWidth, frameHeight, false);
    if (highlighted) {
        g.setColour(juce::Colour(0xFFFF0000));
        g.drawRect(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2), 1);
    }
}
