#pragma once
// Illuminated push button: value 1 while pressed, 0 when released, sent to
// the listeners asynchronously. Its lamp level (litIndex, set by the front
// panel's refresh) picks a pair of frames: dark up, dark down, lit up, lit
// down, and a second lit level in a 6-frame strip. In blend mode the lamp
// fades: the dark frame is drawn, then the lit one over it with the opacity
// litLevel, which each setLit moves halfway towards the lamp level.

#include "editor/controls/CBitmapSlider.h"

class CIlluButton : public CBitmapSlider {
public:
    CIlluButton(juce::Image* image, int numFrames) : CBitmapSlider(image, numFrames) {}

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

    void setLit(int level);

    // The frame drawn without blend mode: int(2 x litIndex + value).
    static int frameOf(int litIndex, double value);

    int litIndex = 0;
    float litLevel = 0.0f;
    bool blendMode = false;
};
