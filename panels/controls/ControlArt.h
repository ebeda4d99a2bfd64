#pragma once
// What the vector-drawn controls share: the six small embedded pictures,
// the two embedded typefaces and the "half size, centred" way of drawing a
// double-resolution picture into a control.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kqv {

// The small pictures the controls decode from embedded data; each control
// that uses one decodes its own copy.
enum class ControlImage {
    toggleOn,         // 14 x 14: a lit lamp
    toggleOff,        // 14 x 14: a dark lamp, also the slider thumb
    buttonBackground, // 87 x 27
    buttonOverlay,    // 30 x 11
    horizontalTrack,  // 70 x 27
    verticalTrack,    // 27 x 70
};

// A freshly decoded copy; a null image when the data does not decode.
juce::Image decodeControlImage(ControlImage which);

// The embedded PT Sans Bold and PT Sans Narrow, made once for all controls
// that exist at a time: hold a juce::SharedResourcePointer<PanelTypefaces>.
struct PanelTypefaces {
    PanelTypefaces();
    juce::Typeface::Ptr ptSansBold;
    juce::Typeface::Ptr ptSansNarrow;
};

// A new typeface object of the embedded PT Sans Narrow (the panel keeps one).
juce::Typeface::Ptr makePtSansNarrowTypeface();

// Draws a picture of w x h at (w / 2) x (h / 2), its top left at
// (int((width - w / 2) / 2), int((height - h / 2) / 2)) in a control of
// width x height: the pictures are drawn at twice their screen size.
void drawHalfSizeCentred(juce::Graphics& g, const juce::Image& image, int width, int height);

} // namespace kqv
