#pragma once
// Builds the control of one skin control line. By type:
//   0  CBitmapSlider, frames = image height / line height (64 without an
//      image or height), 0..1 step 0.001, rotary, double-click 0.5
//   1  CMovieBitmap, 9 frames, 0..1 step 0.001
//   2  CHorizontalSwitch, 0..1 step 1, linear horizontal, no component ID
//   3  CBitmapRocker, vertical;  11  CBitmapRocker, horizontal
//   4  CIlluButton, 4 frames, blend flag from BLENDMODE
//   5  CScrollDigits, 3 digits, 0..999 step 1, rotary
//   6  CIlluButton, 2 frames;  8  CIlluButton, 6 frames
//   7  CBitmapButton, 2 frames
//   10 CBitmapSlider, 64 frames, as type 0
// Types 1, 5 and 7 draw at the line's skin scale. Types 0, 1, 2 and 10 also
// report to the front panel. Then by name: PRESCALE and PRESCALEDISP (types
// 0, 10) show a 4-frame strip in reverse order, 0..3, linear vertical;
// TEMPOKNOB (type 0) 30..300 step 1, linear vertical; STEPSDIGITS and
// STEPDISPLAY (type 5) 2 digits, 0..99 step 0.25; PATTERNDIGITS (type 5)
// 0..127 step 0.1. A frame count that comes out as 0 counts as 1.

#include "editor/controls/CBitmapSlider.h"
#include "editor/skin/formats/SkinText.h"

#include <memory>

// nullptr for type 9 and types not in the list. The control gets its name,
// ID, range, style and listeners, and its bounds: the line's, cut to
// panelArea (CBitmapSlider::place); rockers start at rest.
std::unique_ptr<CBitmapSlider> createSkinControl(const kqv::SkinLine& line, juce::Image* image,
                                                 juce::Slider::Listener* editor, juce::Slider::Listener* panel,
                                                 juce::Rectangle<int> panelArea);

// Frames of a strip for a control of the line's height: image height /
// line height; 64 when the height is below 1 or there is no image; at
// least 1.
int stripFrameCount(const juce::Image* image, int lineHeight);
