#pragma once
// A framework slider drawn as one frame of a filmstrip image: the base of
// every skin control. Frame k of a vertical strip occupies rows
// k x frameHeight .. (k + 1) x frameHeight - 1; a frame is always drawn
// scaled into the control's whole bounds, and a frame that lies outside the
// strip draws nothing. The image belongs to the editor; the control only
// points to it. A strip of 0 frames counts as 1.

#include <juce_gui_basics/juce_gui_basics.h>

class CBitmapSlider : public juce::Slider, public juce::ReferenceCountedObject {
public:
    // horizontal: the strip is laid out left to right instead.
    CBitmapSlider(juce::Image* image, int numFrames, bool horizontal = false);

    void paint(juce::Graphics& g) override;

    // The frame a value shows: int((value - minimum) / (maximum - minimum) x
    // (frames - 1)), counted from the end when inverted. Values outside the
    // range, an empty range and non-finite values give a frame at most one
    // step outside the strip (which draws nothing), never undefined
    // arithmetic.
    static int frameOfValue(double value, double minimum, double maximum, int frames, bool inverted);

    juce::Image* image;
    int numFrames;
    bool horizontal;
    bool inverted = false;
    int frameWidth = 0;
    int frameHeight = 0;
    float drawScale = 1.0f;

protected:
    // Frame `frame` of the strip, each frame frameW x frameH, into `area`.
    void drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> area, int frameW, int frameH,
                   bool horizontalStrip) const;
    // Frame `frame` of the vertical strip of `frames` frames into the whole control.
    void drawVerticalFrame(juce::Graphics& g, int frame, int frames) const;
    int usableFrames() const { return juce::jmax(1, numFrames); }
    bool hasPixels() const { return image != nullptr && image->isValid(); }
};
