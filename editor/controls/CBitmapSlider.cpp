/*
 * Maps a slider value to a frame of a filmstrip and draws that frame scaled into the picture area.
 * pictureKey derives the same frame, so a new key means a new picture. place sets the bounds and
 * the cut picture that pictureArea returns. Presses reach the listeners through messages that
 * setValueFromInput posts.
 */
#include "editor/controls/CBitmapSlider.h"

#include <cmath>

CBitmapSlider::CBitmapSlider(juce::Image* image_, int numFrames_, bool horizontal_)
    : juce::Slider("Knob"), image(image_), numFrames(juce::jmax(1, numFrames_)), horizontal(horizontal_)
{
    if (image != nullptr) {
        setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        // An invalid image leaves the frame size at 0, so drawFrame draws nothing.
        const int w = image->isValid() ? image->getWidth() : 0;
        const int h = image->isValid() ? image->getHeight() : 0;
        frameWidth = horizontal ? w / numFrames : w;
        frameHeight = horizontal ? h : h / numFrames;
    }
}

void CBitmapSlider::setValueFromInput(double value)
{
    // The safe pointer makes the posted message do nothing if the control is deleted before it
    // runs.
    juce::MessageManager::callAsync([control = juce::Component::SafePointer<CBitmapSlider>(this), value] {
        if (control != nullptr)
            control->setValue(value, juce::sendNotificationSync);
    });
}

int CBitmapSlider::frameOfValue(double value, double minimum, double maximum, int frames, bool inverted)
{
    frames = juce::jmax(1, frames);
    // Example: range 0..1, 5 frames, value 0.5 gives p = 2 and frame 2; value 2 gives p = 8,
    // limited to 5, one past the last frame.
    double p = maximum > minimum ? (value - minimum) / (maximum - minimum) * (frames - 1) : 0.0;
    if (!std::isfinite(p))
        p = 0.0;
    const int frame = int(juce::jlimit(-1.0, double(frames), p));
    // Inversion counts from the end: frame 2 of 5 stays 2, and frame 0 becomes 4.
    return inverted ? frames - frame - 1 : frame;
}

void CBitmapSlider::drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> area, int frameW, int frameH,
                              bool horizontalStrip) const
{
    if (!hasPixels() || frame < 0 || frameW <= 0 || frameH <= 0)
        return;
    // 64-bit offsets keep a large frame index from overflowing before the bounds check.
    const juce::int64 sx = horizontalStrip ? juce::int64(frame) * frameW : 0;
    const juce::int64 sy = horizontalStrip ? 0 : juce::int64(frame) * frameH;
    if (sx + frameW > image->getWidth() || sy + frameH > image->getHeight())
        return;
    g.drawImage(*image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), int(sx), int(sy), frameW,
                frameH);
}

void CBitmapSlider::drawVerticalFrame(juce::Graphics& g, int frame, int frames) const
{
    if (!hasPixels())
        return;
    drawFrame(g, frame, pictureArea(), image->getWidth(), image->getHeight() / juce::jmax(1, frames), false);
}

void CBitmapSlider::place(juce::Rectangle<int> picture, juce::Rectangle<int> panel)
{
    const juce::Rectangle<int> shown = picture.getIntersection(panel);
    setBounds(shown);
    // Example: picture (90, 20, 20, 20) in panel (0, 0, 100, 100) keeps (90, 20, 10, 20) as the
    // bounds and (0, 0, 20, 20) as the cut picture.
    if (shown == picture)
        cutPicture.reset();
    else
        cutPicture = picture - shown.getPosition();
}

juce::Rectangle<int> CBitmapSlider::pictureArea() const
{
    return cutPicture ? *cutPicture : getLocalBounds();
}

PictureKey CBitmapSlider::pictureKey() const
{
    if (!hasPixels())
        return {};
    return {frameOfValue(getValue(), getMinimum(), getMaximum(), usableFrames(), inverted), 0, 0};
}

void CBitmapSlider::paint(juce::Graphics& g)
{
    if (image == nullptr)
        return;
    if (!isHorizontal() && hasPixels()) {
        frameHeight = image->getHeight() / usableFrames();
        frameWidth = image->getWidth();
    }
    const int frame = frameOfValue(getValue(), getMinimum(), getMaximum(), usableFrames(), inverted);
    drawFrame(g, frame, pictureArea(), frameWidth, frameHeight, horizontal);
}
