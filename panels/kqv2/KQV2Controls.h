#pragma once
// The 177 controls of the KQV2 panel in the order the panel creates them:
// for each its class, component name, text, tooltip, bounds, colours, slider
// range and style, pictures, and the role that the panel's handlers and
// refresh know it by.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kqv2 {

enum class ControlKind {
    bitmapDisplay,     // CustomBitmapDisplay
    bitmapButton,      // CustomBitmapButton
    multiStateButton,  // CustomMultiStateButton
    textButton,        // CustomTextButton
    releaseButton,     // CustomTextButtonWithRelease
    toggleButton,      // CustomToggleButton
    knob,              // CustomKnob
    knobDigits,        // CustomKnobDigits
    switchSlider,      // CustomSlider
    plainTextButton,   // juce::TextButton
    plainToggleButton, // juce::ToggleButton
    plainSlider,       // juce::Slider
};

// What a control is to the panel; `index` in ControlItem qualifies it.
enum class Role {
    none,
    rocker,          // index 0 length, 1 pattern, 2 tempo
    muteButton,      // index: part 0..10
    fxButton,        // index: part 0..10
    modelButton,     // index: part 0..10 (the instrument selectors)
    partSelector,    // index: row 0..12 (accent, BD..CH, PCF)
    stepButton,      // index: step 0..15
    stepLight,       // index: step 0..15
    patternStep,     // index -1 or +1
    tempoStep,       // index -1 or +1
    lengthStep,      // index -1 or +1
    engineParameter, // index: engine parameter
    tempoDigits,
    patternDigits,
    patternLength,
    syncMode,
    midiMode,
    editSteps,
    prescale,
    shuffleAmount,
    flamAmount,
    closeButton,
    runStop,
    flamEdit,
    shuffleEnable,
    patternWrite,
    patternMenu,
    patchMenu,
    midiLight,
};

struct ControlItem {
    ControlKind kind;
    const char* name;
    Role role;
    int index;
    juce::Rectangle<int> bounds;
    const char* text = nullptr;    // button text; nullptr: not set
    const char* tooltip = nullptr; // nullptr: none
    juce::uint32 colour = 0;       // buttonColourId; 0: not set
    juce::uint32 onColour = 0;     // buttonOnColourId; 0: not set
    bool onMouseDown = false;      // fires on mouse-down
    bool repeats = false;          // repeats while held (400 ms, then every 50 ms)
    // Sliders.
    double minimum = 0.0;
    double maximum = 1.0;
    double interval = 0.0;
    juce::Slider::SliderStyle style = juce::Slider::LinearHorizontal;
    bool outline = false; // text-box outline colour 0x008E989B
    bool inverted = false;
    // Pictures, as indices into the panel's image list; -1 none.
    int face = -1;       // knob face
    int offPicture = -1; // text buttons
    int onPicture = -1;
};

// The whole list, in construction order.
const std::vector<ControlItem>& controlItems();

bool isButton(ControlKind kind);

} // namespace kqv2
