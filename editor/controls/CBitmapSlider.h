#pragma once
// A framework slider drawn as one frame of a filmstrip image: the base of
// every skin control. Frame k of a vertical strip occupies rows
// k x frameHeight .. (k + 1) x frameHeight - 1; a frame is always drawn
// scaled into the control's whole bounds, and a frame that lies outside the
// strip draws nothing. The image belongs to the editor; the control only
// points to it. A strip of 0 frames counts as 1. A control placed partly
// outside its panel keeps the part inside as its bounds and draws its
// picture cut there (place).

#include "editor/controls/PictureKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class CBitmapSlider : public juce::Slider, public juce::ReferenceCountedObject {
public:
    // horizontal: the strip is laid out left to right instead.
    CBitmapSlider(juce::Image* image, int numFrames, bool horizontal = false);

    void paint(juce::Graphics& g) override;

    // Bounds from a skin line: the control's picture covers `picture` (in
    // its parent's coordinates), of which it keeps the part within `panel`
    // as its bounds.
    void place(juce::Rectangle<int> picture, juce::Rectangle<int> panel);
    // Where the whole picture lies in the control's own coordinates: its
    // local bounds, or more when place cut it.
    juce::Rectangle<int> pictureArea() const;

    // What the control draws now (see PictureKey.h); a control without
    // pixels draws nothing, whatever its value.
    virtual PictureKey pictureKey() const;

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
    // A value from the user's input (a press, a release, a rocker position):
    // set and reported to the listeners later, in a message of its own, so
    // that a press and its release are reported once each and in order even
    // when the message thread only gets to them together. The framework's
    // own asynchronous report would then carry only the release.
    void setValueFromInput(double value);

    // Frame `frame` of the strip, each frame frameW x frameH, into `area`.
    void drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> area, int frameW, int frameH,
                   bool horizontalStrip) const;
    // Frame `frame` of the vertical strip of `frames` frames into the whole control.
    void drawVerticalFrame(juce::Graphics& g, int frame, int frames) const;
    int usableFrames() const { return juce::jmax(1, numFrames); }
    bool hasPixels() const { return image != nullptr && image->isValid(); }

private:
    // The picture's area in the control's coordinates when place cut it.
    std::optional<juce::Rectangle<int>> cutPicture;
};
