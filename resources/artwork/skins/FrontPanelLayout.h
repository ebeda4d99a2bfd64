#pragma once
// The layout of the front panel skins: where every control sits, which
// image strip it is drawn from, and the sections and legends that the
// background shows around the controls. One layout serves every colour
// variant; the skin text and the background are both made from it, so a
// legend always names the control beside it.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace kqvart::skin {

constexpr int kPanelWidth = 760;
constexpr int kPanelHeight = 897;

// The image strips of a skin. Every strip is vertical: `frames` frames of
// width x height.
enum class Strip {
    Knob,        // 64 frames, part and sequencer knobs
    KnobLarge,   // 64 frames, tempo and volume
    ScaleSelector, // 4 frames: lamp k of four lit, the time scale k
    Digits,      // 10 frames, 0 to 9
    Rocker,      // 3 frames: right pressed, rest, left pressed
    StartButton, // 4 frames: dark up, dark down, lit up, lit down
    LampButton,  // 4 frames
    PartButton,  // 4 frames, blended
    StepButton,  // 6 frames: dark, lit, accent lit; each up and down
    Led,         // 2 frames: off, on
    Switch,      // 2 frames: left, right
    ToggleLamp,  // 2 frames: off, on
    Model,       // 9 frames: the part's model number
    MenuButton,    // 2 frames: up, down; labelled "MENU"
    PatternButton, // 2 frames: up, down; labelled "PATTERN"
};

struct StripShape {
    Strip strip;
    const char* fileName;
    int width, height, frames;
};

const std::vector<StripShape>& stripShapes();
const StripShape& shapeOf(Strip strip);

struct ControlPlacement {
    std::string name;
    Strip strip;
    juce::Rectangle<int> bounds;
    int type;
    bool blend = false; // drawn with the lamp blend
};

enum class LegendStyle {
    Legend,     // white control legend
    Dim,        // grey second line
    PartName,   // large part abbreviation
    Number,     // step numbers
    Brand,      // the instrument's name
    MuteAll,    // the legend of the top-left mute button
};

struct Legend {
    std::string text;
    juce::Rectangle<int> area;
    LegendStyle style;
    juce::Justification justification = juce::Justification::centred;
};

struct Section {
    std::string title;
    juce::Rectangle<int> area;
};

// Marks of a knob's scale on the background: ticks around the knob.
struct KnobScale {
    juce::Rectangle<int> knob;
    int ticks;
};

struct FrontPanelLayout {
    std::vector<Section> sections;
    std::vector<ControlPlacement> controls;
    std::vector<Legend> legends;
    std::vector<KnobScale> knobScales;
    std::vector<juce::Rectangle<int>> stepGroups; // coloured bars under each group of four steps
    juce::Rectangle<int> muteAll;                 // the editor's invisible "Menu" button
    juce::Rectangle<int> statusDisplay;           // the status line
    juce::Rectangle<int> versionLabel;            // the editor's version label at first
};

const FrontPanelLayout& frontPanelLayout();

} // namespace kqvart::skin
