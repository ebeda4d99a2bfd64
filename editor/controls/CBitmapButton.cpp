/*
 * Toggle drawn from a two-frame strip: each press flips the value, and paint and pictureKey take
 * the same frame from it, so the key changes when the drawn frame does.
 */
#include "editor/controls/CBitmapButton.h"

void CBitmapButton::mouseDown(const juce::MouseEvent&)
{
    setValue(getValue() < 0.5 ? 1.0 : 0.0, juce::sendNotificationAsync);
}

int CBitmapButton::frameOf(double value, double minimum, double maximum, int frames, bool inverted)
{
    // Inverting mirrors the value within the range first: with range 0..1, value 1 maps to 0 and
    // so to frame 0.
    return frameOfValue(inverted ? maximum - value + minimum : value, minimum, maximum, frames, false);
}

PictureKey CBitmapButton::pictureKey() const
{
    if (!hasPixels())
        return {};
    return {frameOf(getValue(), getMinimum(), getMaximum(), usableFrames(), inverted), 0, 0};
}

void CBitmapButton::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    // The frame height is half the image, whatever numFrames holds.
    frameHeight = image->getHeight() / 2;
    frameWidth = image->getWidth();
    drawFrame(g, frameOf(getValue(), getMinimum(), getMaximum(), usableFrames(), inverted), pictureArea(),
              frameWidth, frameHeight, false);
}
