#pragma once
// A number shown as digits from a 10-frame strip (0 to 9), right-aligned
// with leading zeros, dragged like a vertical knob. Each digit cell is the
// strip's width times the control's drawing scale.

#include "editor/controls/CBitmapSlider.h"

class CScrollDigits : public CBitmapSlider {
public:
    explicit CScrollDigits(juce::Image* image) : CBitmapSlider(image, 10) {}

    void paint(juce::Graphics& g) override;
    PictureKey pictureKey() const override;

    // The digits shown for a value, most significant first: int(value) in
    // numDigits places with leading zeros (the lowest digits when it has
    // more). A digit below 0 (negative values) is -1: a blank cell.
    static std::vector<int> digitsOf(double value, int numDigits);
    // The whole number digitsOf shows a value by.
    static int shownNumber(double value);

    int numDigits = 3;
};
