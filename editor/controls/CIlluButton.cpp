/*
 * Push button whose frame combines the lamp level with the pressed value. setLit eases the blend
 * opacity and repaints only when pictureKey changes.
 */
#include "editor/controls/CIlluButton.h"

#include <cmath>

void CIlluButton::mouseDown(const juce::MouseEvent&)
{
    setValueFromInput(1.0);
}

void CIlluButton::mouseUp(const juce::MouseEvent&)
{
    setValueFromInput(0.0);
}

int CIlluButton::frameOf(int litIndex, double value)
{
    // Example: litIndex 1 pressed (value 1) gives frame 3, lit down; a non-finite value gives -1,
    // which draws nothing.
    const double frame = 2.0 * litIndex + value;
    return std::isfinite(frame) ? int(juce::jlimit(-1.0, 1.0e6, frame)) : -1;
}

int CIlluButton::opacityOf(float litLevel)
{
    return int(juce::jlimit(0.0f, 1.0f, litLevel) * 255.0f);
}

PictureKey CIlluButton::pictureKey() const
{
    if (!hasPixels())
        return {};
    const double value = getValue();
    if (horizontal || !blendMode)
        return {frameOf(litIndex, value), 0, 0};
    // Blend mode keys on both frames and the opacity in 255ths, so a fade step too small to change
    // the drawn alpha changes no key.
    return {frameOf(0, value), frameOf(1, value), opacityOf(litLevel)};
}

void CIlluButton::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    const double value = getValue();
    if (horizontal) {
        drawFrame(g, frameOf(litIndex, value), pictureArea(), image->getWidth() / usableFrames(), image->getHeight(),
                  true);
        return;
    }
    if (!blendMode) {
        drawVerticalFrame(g, frameOf(litIndex, value), usableFrames());
        return;
    }
    drawVerticalFrame(g, frameOf(0, value), usableFrames());
    const float opacity = float(opacityOf(litLevel)) / 255.0f;
    if (opacity > 0.0f) {
        // The colour's alpha sets the opacity the lit frame is drawn with.
        g.setColour(juce::Colours::white.withAlpha(opacity));
        drawVerticalFrame(g, frameOf(1, value), usableFrames());
    }
}

void CIlluButton::setLit(int level)
{
    const PictureKey shown = pictureKey();
    litIndex = level;
    // Going from 0 towards level 1 this gives 0.5, 0.75, 0.875 and so on, and it stops moving once
    // within 0.001 of the level.
    if (std::abs(float(level) - litLevel) > 0.001f)
        litLevel += (float(level) - litLevel) * 0.5f;
    if (pictureKey() != shown)
        repaint();
}
