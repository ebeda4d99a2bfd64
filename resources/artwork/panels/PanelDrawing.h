#pragma once
// Drawing pieces shared by the alternative panels' pictures: the palette,
// keys, lamps, knob caps, slots and engraved legends. Every picture of the
// panels is drawn at twice its screen size; these functions take sizes in
// the picture's own pixels.

#include "Fonts.h"

#include <juce_graphics/juce_graphics.h>

namespace kqvart::panel {

// Colours of the panel.
namespace palette {
const juce::Colour plate(0xFF2B2E33);      // the upper, instrument section
const juce::Colour plateDark(0xFF1B1D21);  // the lower, sequencer section
const juce::Colour well(0xFF101113);       // recesses behind keys and readouts
const juce::Colour legend(0xFFDCE3EA);     // printed legends
const juce::Colour legendDim(0xFF9AA3AD);  // secondary legends
const juce::Colour keyBody(0xFF3A3E45);    // an unlit key
const juce::Colour lampRed(0xFFFF3B2F);
const juce::Colour lampAmber(0xFFFFB02E);
// The four colours of the part columns and of the step groups, warm to pale.
const juce::Colour groupRed(0xFFD9482B);
const juce::Colour groupOrange(0xFFEE8A2A);
const juce::Colour groupYellow(0xFFE9C94A);
const juce::Colour groupCream(0xFFE8E2CF);
} // namespace palette

// A transparent picture of w x h pixels.
juce::Image canvas(int w, int h);

// A rounded key of `body` colour with a bevel; `pressed` darkens it.
void drawKey(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour body, float corner, bool pressed = false);

// A round lamp lens centred at c: lit it glows in `colour`, else it is a
// dark glass of that colour.
void drawLamp(juce::Graphics& g, juce::Point<float> c, float radius, juce::Colour colour, bool lit);

// A knob of the given radius centred at c: a knurled skirt in `ring` around
// a dark cap (nine tenths of the radius), on which the panel draws its white
// pointer, and a centre dot of radius centreDot in `ring`.
void drawKnobCap(juce::Graphics& g, juce::Point<float> c, float radius, juce::Colour ring, float centreDot);

// A dark slot with a bevelled rim (switch tracks, readout windows).
void drawSlot(juce::Graphics& g, juce::Rectangle<float> r, float corner);

// A legend in the face at `height`, placed in r.
void drawLegend(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, FontFace face, float height,
                juce::Colour colour, juce::Justification justification = juce::Justification::centred);

// Fine grain over the whole picture, the same every time for a seed.
void addGrain(juce::Image& image, int seed, int strength);

} // namespace kqvart::panel
