#include "editor/controls/CIlluButton.h"

#include <cmath>

void CIlluButton::mouseDown(const juce::MouseEvent&)
{
    setValue(1.0, juce::sendNotificationAsync);
}

void CIlluButton::mouseUp(const juce::MouseEvent&)
{
    setValue(0.0, juce::sendNotificationAsync);
}

int CIlluButton::frameOf(int litIndex, double value)
{
    const double frame = 2.0 * litIndex + value;
    return std::isfinite(frame) ? int(juce::jlimit(-1.0, 1.0e6, frame)) : -1;
}

void CIlluButton::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    const double value = getValue();
    if (horizontal) {
        drawFrame(g, frameOf(litIndex, value), getLocalBounds(), image->getWidth() / usableFrames(),
                  image->getHeight(), true);
        return;
    }
    if (!blendMode) {
        drawVerticalFrame(g, frameOf(litIndex, value), usableFrames());
        return;
    }
    drawVerticalFrame(g, frameOf(0, value), usableFrames());
    const float opacity = float(int(juce::jlimit(0.0f, 1.0f, litLevel) * 255.0f)) / 255.0f;
    if (opacity > 0.0f) {
        g.setColour(juce::Colours::white.withAlpha(opacity));
        drawVerticalFrame(g, frameOf(1, value), usableFrames());
    }
}

void CIlluButton::setLit(int level)
{
    if (level != litIndex)
        repaint();
    litIndex = level;
    if (std::abs(float(level) - litLevel) > 0.001f) {
        litLevel += (float(level) - litLevel) * 0.5f;
        repaint();
    }
}
