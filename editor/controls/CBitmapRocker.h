#pragma once
// Three-position spring-back rocker: 1 at rest, 0 while the top (vertical)
// or right half (horizontal) is held, 2 for the bottom or left half. Each
// change of position is sent once, asynchronously; repeating while held is
// the editor's work. The strip holds the three positions top to bottom.

#include "editor/controls/CBitmapSlider.h"

class CBitmapRocker : public CBitmapSlider {
public:
    CBitmapRocker(juce::Image* image, bool horizontalRocker);

    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    PictureKey pictureKey() const override;

    void setPosition(double p);

    // The position a press at (x, y) of a w x h rocker takes (both measured
    // in its picture, which may reach past its bounds).
    static double positionAt(int x, int y, int width, int height, bool horizontalRocker);

    bool horizontalRocker;
    double position = 1.0;
    double previousPosition = -1.0;
    int rockerFrameWidth = 0;
    int rockerFrameHeight = 0;

private:
    // The new position, drawn at once; its value reported as user input
    // (setValueFromInput) or, set by the program, with the framework's
    // asynchronous report.
    void moveTo(double p, bool fromInput);
    double positionOf(const juce::MouseEvent& e) const;
};
