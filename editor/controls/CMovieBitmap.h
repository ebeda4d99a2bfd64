#pragma once
// A picture strip whose frame follows frameValue (set by the front panel's
// refresh), not the slider value; the slider value only signals presses (1
// while pressed, sent asynchronously). The part selectors show the part's
// model this way and take dropped sample files, outlined in red while a
// drag hovers over them.

#include "editor/controls/CBitmapSlider.h"

class CMovieBitmap : public CBitmapSlider {
public:
    CMovieBitmap(juce::Image* image, int numFrames) : CBitmapSlider(image, numFrames) {}

    void mouseMove(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    PictureKey pictureKey() const override;

    float frameValue = 0.0f;
    bool highlighted = false;
};
