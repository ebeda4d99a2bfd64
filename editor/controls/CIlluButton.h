#pragma once
// Illuminated push button: value 1 while pressed, 0 when released, sent to
// the listeners asynchronously. Its lamp level (litIndex, set by the front
// panel's refresh) picks a pair of frames: dark up, dark down, lit up, lit
// down, and a second lit level in a 6-frame strip. In blend mode the lamp
// fades: the dark frame is drawn, then the lit one over it with the opacity
// litLevel, which each setLit moves halfway towards the lamp level. The
// button repaints only when its picture changes (pictureKey): a fade
// repaints while the opacity drawn still changes, and only in blend mode.

#include "editor/controls/CBitmapSlider.h"

class CIlluButton : public CBitmapSlider {
public:
    CIlluButton(juce::Image* image, int numFrames) : CBitmapSlider(image, numFrames) {}

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    PictureKey pictureKey() const override;

    void setLit(int level);

    // The frame drawn without blend mode: int(2 x litIndex + value).
    static int frameOf(int litIndex, double value);
    // The opacity of the lit frame in blend mode, in 255ths.
    static int opacityOf(float litLevel);

    int litIndex = 0;
    float litLevel = 0.0f;
    bool blendMode = false;
};
