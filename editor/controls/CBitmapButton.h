#pragma once
// Two-state toggle: each press flips the value between 0 and 1 (sent
// asynchronously); the strip holds off and on. The editor's invisible
// "Menu" button is one of these on an empty image.

#include "editor/controls/CBitmapSlider.h"

class CBitmapButton : public CBitmapSlider {
public:
    CBitmapButton(juce::Image* image, int numFrames) : CBitmapSlider(image, numFrames) {}

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    PictureKey pictureKey() const override;

    // int((value - minimum) / (maximum - minimum) x (frames - 1)), or with
    // inverted int((maximum - value) / (maximum - minimum) x (frames - 1)).
    static int frameOf(double value, double minimum, double maximum, int frames, bool inverted);
};
