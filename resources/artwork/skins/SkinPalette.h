#pragma once
// The colours of a front panel skin. Each colour variant of the one layout
// is a palette; the skin's name is also the folder of its images.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace kqvart::skin {

struct SkinPalette {
    std::string name;        // "Coal-Medium": the skin file and its image folder
    std::string displayName; // the skin's NAME line
    juce::Colour panelTop, panelBottom;
    juce::Colour card, cardEdge, cardHighlight;
    juce::Colour title;      // section titles
    juce::Colour legend;     // control legends
    juce::Colour dim;        // second-line legends
    juce::Colour lamp;       // lit lamps, value arcs
    juce::Colour lampAccent; // accented steps, a second lit level
    juce::Colour lampOff;
    juce::Colour buttonTop, buttonBottom, buttonEdge;
    juce::Colour knobTop, knobBottom, knobEdge, knobTrack, pointer;
    juce::Colour digitOn, digitOff, screen;
    juce::Colour stepGroups[4];
    // The status line's text colour, and the two colours the skin names for
    // lit and unlit display text (R, G, B, A).
    juce::Colour statusText, litText, unlitText;
};

const std::vector<SkinPalette>& skinPalettes();

} // namespace kqvart::skin
