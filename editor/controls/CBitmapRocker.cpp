/*
 * Spring-back rocker: a press or drag picks a position from the half of the picture under the
 * pointer, and a release or leaving puts it back to 1. Every move goes through moveTo, which
 * redraws only on a change and reports the value.
 */
#include "editor/controls/CBitmapRocker.h"

CBitmapRocker::CBitmapRocker(juce::Image* image_, bool horizontalRocker_)
    : CBitmapSlider(image_, 3), horizontalRocker(horizontalRocker_)
{
    if (hasPixels()) {
        rockerFrameWidth = image->getWidth();
        rockerFrameHeight = image->getHeight() / 3;
    }
}

double CBitmapRocker::positionAt(int x, int y, int width, int height, bool horizontalRocker)
{
    // Horizontal: the right half gives 0; with width 40, x 20 gives 0 and x 19 gives 2.
    if (horizontalRocker)
        return x >= width / 2 ? 0.0 : 2.0;
    return y < height / 2 ? 0.0 : 2.0;
}

void CBitmapRocker::mouseDown(const juce::MouseEvent& e)
{
    moveTo(positionOf(e), true);
}

void CBitmapRocker::mouseDrag(const juce::MouseEvent& e)
{
    moveTo(positionOf(e), true);
}

double CBitmapRocker::positionOf(const juce::MouseEvent& e) const
{
    const juce::Rectangle<int> picture = pictureArea();
    // Coordinates are measured from the picture, which may reach past the bounds after place cut
    // it.
    return positionAt(e.x - picture.getX(), e.y - picture.getY(), picture.getWidth(), picture.getHeight(),
                      horizontalRocker);
}

void CBitmapRocker::mouseUp(const juce::MouseEvent&)
{
    moveTo(1.0, true);
}

void CBitmapRocker::mouseExit(const juce::MouseEvent&)
{
    // Leaving the control springs it back even while the mouse button is still held.
    moveTo(1.0, true);
}

void CBitmapRocker::setPosition(double p)
{
    moveTo(p, false);
}

void CBitmapRocker::moveTo(double p, bool fromInput)
{
    previousPosition = position;
    position = p;
    if (p != previousPosition)
        repaint();
    if (fromInput)
        setValueFromInput(p);
    else
        setValue(p, juce::sendNotificationAsync);
}

PictureKey CBitmapRocker::pictureKey() const
{
    if (!hasPixels())
        return {};
    // Limited like paint's frame, so the key matches the frame drawn.
    return {int(juce::jlimit(-1.0, 3.0, position)), 0, 0};
}

void CBitmapRocker::paint(juce::Graphics& g)
{
    drawFrame(g, int(juce::jlimit(-1.0, 3.0, position)), pictureArea(), rockerFrameWidth, rockerFrameHeight, false);
}
