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
    if (horizontalRocker)
        return x >= width / 2 ? 0.0 : 2.0;
    return y < height / 2 ? 0.0 : 2.0;
}

void CBitmapRocker::mouseDown(const juce::MouseEvent& e)
{
    setPosition(positionAt(e.x, e.y, getWidth(), getHeight(), horizontalRocker));
}

void CBitmapRocker::mouseDrag(const juce::MouseEvent& e)
{
    setPosition(positionAt(e.x, e.y, getWidth(), getHeight(), horizontalRocker));
}

void CBitmapRocker::mouseUp(const juce::MouseEvent&)
{
    setPosition(1.0);
}

void CBitmapRocker::mouseExit(const juce::MouseEvent&)
{
    setPosition(1.0);
}

void CBitmapRocker::setPosition(double p)
{
    previousPosition = position;
    position = p;
    if (p != previousPosition)
        repaint();
    setValue(p, juce::sendNotificationAsync);
}

void CBitmapRocker::paint(juce::Graphics& g)
{
    drawFrame(g, int(juce::jlimit(-1.0, 3.0, position)), getLocalBounds(), rockerFrameWidth, rockerFrameHeight,
              false);
}
