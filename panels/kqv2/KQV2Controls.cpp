/*
 * Builds the KQV2 panel's fixed list of control descriptions. Each item gives a control's kind,
 * component name, role, bounds in panel pixels and an index whose meaning depends on the role,
 * plus optional text, tooltip, colours, pictures and slider settings. Helper functions fill in the
 * settings shared by each family of controls, and makeItems calls them in a fixed order.
 * controlItems builds the list on its first call and returns that same vector afterwards. The
 * handling code reads role and index to decide what a control does: an engine parameter number for
 * knobs, a part number for mute and FX keys, a direction for the rocker keys.
 */
#include "panels/kqv2/KQV2Controls.h"

#include "panels/kqv2/KQV2Images.h"

namespace kqv2 {
namespace {

constexpr juce::uint32 kKeyColour = 0x00A45C94;
constexpr juce::uint32 kKeyOnColour = 0xFF799078;
constexpr juce::uint32 kSelectorOnColour = 0xFF808080;

// Tooltips shared by every key of a family, so each part's mute, FX, select and model key shows
// the same text.
const char* const kMuteTip = "Mutes the current instrument track. Shift+Click to toggle all Mutes";
const char* const kFxTip = "Toggle if the part will be sent to the effects (FX) bus";
const char* const kSelectTip = "Select the part for editing. Shift+Click to TAP write into a running sequence";
const char* const kModelTip =
    "Select the instrument for the part. PCM are sampled instruments, or they can be analog modelled";
const char* const kSyncTip = "Sync Mode\n- Host automatically starts and stops with the host\n- MIDI The sequencer "
                             "will start when triggered by a Midi note ";
const char* const kMidiModeTip =
    "- Patterns are selected via Midi\n- Note individual drum parts are triggered via Midi notes";

// The three rockers differ only in their slot number `which` and their x; their y, their 31 x 54
// size, name, text and colours are the same.
ControlItem rocker(int which, int x)
{
    ControlItem s{ControlKind::bitmapDisplay, "PATTERNWRITE", Role::rocker, which, {x, 468, 31, 54}};
    s.text = "WRITE";
    s.colour = kKeyColour;
    s.onColour = kKeyOnColour;
    return s;
}

ControlItem mute(const char* name, int part, int x, juce::uint32 onColour = kKeyOnColour)
{
    // Each mute key is 43 x 24 at y 70; its index is the part number 0..10, which toggleMute adds
    // to the first mute host parameter.
    ControlItem s{ControlKind::bitmapButton, name, Role::muteButton, part, {x, 70, 43, 24}};
    s.text = "MUTE";
    s.tooltip = kMuteTip;
    s.colour = kKeyColour;
    s.onColour = onColour;
    // Mute keys act as soon as the mouse goes down, not on release.
    s.onMouseDown = true;
    return s;
}

// n must be 0..15, since it indexes both tables unchecked; the text counts from 1 and the name
// from 0, so step(0) is "STEPBUTTON0" labelled "1".
ControlItem step(int n, int x)
{
    static const char* const texts[16] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                          "9", "10", "11", "12", "13", "14", "15", "16"};
    static const char* const names[16] = {
        "STEPBUTTON0",  "STEPBUTTON1",  "STEPBUTTON2",  "STEPBUTTON3", "STEPBUTTON4",  "STEPBUTTON5",
        "STEPBUTTON6",  "STEPBUTTON7",  "STEPBUTTON8",  "STEPBUTTON9", "STEPBUTTON10", "STEPBUTTON11",
        "STEPBUTTON12", "STEPBUTTON13", "STEPBUTTON14", "STEPBUTTON15"};
    // The step number is the index, which buttonClicked passes straight to the engine as its
    // command.
    ControlItem s{ControlKind::multiStateButton, names[n], Role::stepButton, n, {x, 653, 54, 54}};
    s.text = texts[n];
    s.onMouseDown = true;
    return s;
}

ControlItem light(int n, int x)
{
    static const char* const names[16] = {
        "STEPLIGHT0", "STEPLIGHT1", "STEPLIGHT2",  "STEPLIGHT3",  "STEPLIGHT4",  "STEPLIGHT5",
        "STEPLIGHT6", "STEPLIGHT7", "STEPLIGHT8",  "STEPLIGHT9",  "STEPLIGHT10", "STEPLIGHT11",
        "STEPLIGHT12", "STEPLIGHT13", "STEPLIGHT14", "STEPLIGHT15"};
    // Lights 0 to 8 sit at y 627 and lights 9 to 15 one pixel lower, at 628.
    ControlItem s{ControlKind::toggleButton, names[n], Role::stepLight, n, {x, n <= 8 ? 627 : 628, 24, 24}};
    s.text = "";
    return s;
}

// The small keys of a part column at y 100: its FX send and its instrument
// selector.
ControlItem partKey(const char* name, Role role, int part, int x)
{
    const bool fx = role == Role::fxButton;
    // FX keys are 32 px wide and model keys 37 px; both are 24 px high at y 100.
    ControlItem s{ControlKind::textButton, name, role, part, {x, 100, fx ? 32 : 37, 24}};
    s.text = fx ? "FX" : "808";
    s.tooltip = fx ? kFxTip : kModelTip;
    s.colour = kKeyColour;
    // Model keys get no on colour, since only FX keys stay lit.
    s.onColour = fx ? kKeyOnColour : 0;
    // Every FX key acts on mouse down, but among model keys only part 0's does.
    s.onMouseDown = fx || part == 0;
    return s;
}

// The accent row (0), a part (1 to 11) or the PCF row (12); pictures on, off.
ControlItem selector(const char* name, const char* text, int row, juce::Rectangle<int> bounds, int onPicture)
{
    // The row is the index; buttonClicked adds it to the first select-part or live-hit command,
    // depending on the modifiers.
    ControlItem s{ControlKind::textButton, name, Role::partSelector, row, bounds};
    s.text = text;
    s.tooltip = kSelectTip;
    s.colour = row == 0 ? 0x00FF0000 : kKeyColour;
    s.onColour = kSelectorOnColour;
    s.onPicture = onPicture;
    // Pictures come in pairs, the off picture right after the on one, which is why the part
    // selectors step their first picture by 2.
    s.offPicture = onPicture + 1;
    s.onMouseDown = true;
    return s;
}

ControlItem rockerButton(const char* name, const char* text, Role role, int direction, int x, int y)
{
    // The index holds the direction, -1 or +1, which buttonClicked uses to step tempo, length or
    // pattern and to pick the rocker's picture.
    ControlItem s{ControlKind::releaseButton, name, role, direction, {x, y, 18, 18}};
    s.text = text;
    s.onMouseDown = true;
    // Repeats while held, so holding a key keeps stepping.
    s.repeats = true;
    return s;
}

ControlItem digits(const char* name, Role role, const char* tooltip, juce::Rectangle<int> bounds, double maximum)
{
    // Readouts start at 1 and step by 1; only the maximum differs: 500 for tempo, 128 for pattern
    // and 32 for length.
    ControlItem s{ControlKind::knobDigits, name, role, 0, bounds};
    s.tooltip = tooltip;
    s.minimum = 1.0;
    s.maximum = maximum;
    s.interval = 1.0;
    s.style = juce::Slider::RotaryVerticalDrag;
    s.outline = true;
    return s;
}

// A two-position switch, lying (40 x 16) or standing (17 x 51).
ControlItem switcher(const char* name, Role role, int parameter, juce::Rectangle<int> bounds,
                     const char* tooltip = nullptr)
{
    ControlItem s{ControlKind::switchSlider, name, role, parameter, bounds};
    s.tooltip = tooltip;
    s.interval = 1.0;
    // The style follows the shape: wider than tall lies horizontal, anything else, including a
    // square, stands vertical.
    s.style = bounds.getWidth() > bounds.getHeight() ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical;
    return s;
}

ControlItem knob(const char* name, int parameter, int x, int y, int face, const char* tooltip,
                 Role role = Role::engineParameter)
{
    // Knobs are 64 x 64 unless changed afterwards; the index is the engine parameter that
    // sliderValueChanged writes for the default role.
    ControlItem s{ControlKind::knob, name, role, parameter, {x, y, 64, 64}};
    s.tooltip = tooltip;
    s.style = juce::Slider::RotaryVerticalDrag;
    s.outline = true;
    s.face = face;
    return s;
}

ControlItem pictureButton(const char* name, Role role, const char* text, const char* tooltip,
                          juce::Rectangle<int> bounds, int onPicture)
{
    // Picture buttons carry index 0 and no colours unless the caller sets them after this returns.
    ControlItem s{ControlKind::textButton, name, role, 0, bounds};
    s.text = text;
    s.tooltip = tooltip;
    s.onPicture = onPicture;
    s.offPicture = onPicture + 1;
    return s;
}

std::vector<ControlItem> makeItems()
{
    std::vector<ControlItem> c;
    // The rocker slots are 0, 1 and 2 at x 172, 845 and 489.
    c.push_back(rocker(0, 172));
    c.push_back(rocker(1, 845));
    c.push_back(rocker(2, 489));
    c.push_back(mute("BDMUTE", 0, 140, 0xFF81A9BA));
    // Step 0 is added here at x 118, equal to stepX[0], so the step loop below begins at 1 and
    // adds each step once.
    c.push_back(step(0, 118));
    // The first part's FX key comes early; parts 1 to 10 are added by the loop near the end.
    c.push_back(partKey("FXBUTTON1", Role::fxButton, 0, 165));
    c.push_back(rockerButton("PATTERNDEC", "-", Role::patternStep, -1, 850, 494));
    c.push_back(rockerButton("PATTERNINC", "+", Role::patternStep, +1, 850, 475));
    c.push_back(digits("TEMPODIGITS", Role::tempoDigits, "Tempo", {437, 483, 64, 24}, 500.0));
    c.push_back(switcher("SYNCMODE", Role::syncMode, 0, {559, 492, 40, 16}, kSyncTip));
    {
        // The close key has a plain text kind and the generic name "new button"; buttonClicked
        // finds it by its role.
        ControlItem close{ControlKind::plainTextButton, "new button", Role::closeButton, 0, {1236, 4, 23, 24}};
        close.text = "X";
        close.colour = 0x22A45C94;
        c.push_back(close);
    }
    c.push_back(switcher("MIDIMODE", Role::midiMode, 0, {650, 493, 40, 16}, kMidiModeTip));
    c.push_back(switcher("EDITSTEPS", Role::editSteps, 0, {932, 491, 40, 16}, "Select to edit steps 1-16 or 17-32"));
    const int stepX[16] = {118, 183, 248, 313, 378, 443, 508, 573, 637, 702, 767, 832, 897, 962, 1027, 1092};
    for (int n = 1; n < 16; ++n)
        c.push_back(step(n, stepX[n]));
    {
        ControlItem run{ControlKind::multiStateButton, "RUNSTOP", Role::runStop, 0, {37, 639, 68, 64}};
        run.text = "RUN";
        run.onMouseDown = true;
        c.push_back(run);
    }
    {
        // The prescale slider runs 0..3 in whole steps; sliderValueChanged sends 3 - v, so the top
        // of the slider is scale 0.
        ControlItem scale{ControlKind::plainSlider, "PRESCALE", Role::prescale, 0, {48, 545, 25, 57}};
        scale.maximum = 3.0;
        scale.interval = 1.0;
        scale.style = juce::Slider::LinearVertical;
        c.push_back(scale);
    }
    // The knobs, column by column.
    c.push_back(knob("ACLEVEL", 5, 34, 141, levelFace, "Accent Level"));
    c.push_back(knob("BDLEVEL", 6, 108, 141, levelFace, "BD Level"));
    c.push_back(knob("BDTUNING", 39, 147, 141, tuningFace, "BD Tuning"));
    c.push_back(knob("BDTONE", 7, 108, 203, toneFace, "BD Tone"));
    c.push_back(knob("BDDECAY", 8, 147, 203, decayFace, "BD Decay"));
    c.push_back(knob("BDTUNING2", 119, 108, 314, secondTuningFace, "BD Attack"));
    c.push_back(knob("BDPAN", 131, 147, 314, panFace, "BD Pan"));
    c.push_back(knob("SDLEVEL", 9, 204, 141, levelFace, "SD Level"));
    c.push_back(knob("SDTUNING", 40, 243, 141, tuningFace, "SD Tuning"));
    c.push_back(knob("SDTONE", 10, 243, 203, toneFace, "SD Tone"));
    c.push_back(knob("SDSNAPPY", 11, 204, 203, tuningFace, "SD Snappy"));
    c.push_back(knob("SDTUNING2", 120, 204, 314, secondTuningFace, "SD Attack"));
    c.push_back(knob("SDPAN", 132, 243, 314, panFace, "SD Pan"));
    c.push_back(knob("LTLEVEL", 12, 298, 141, levelFace, "LT Level"));
    c.push_back(knob("LTTUNING", 13, 337, 141, tuningFace, "LT Tuning"));
    c.push_back(knob("LTDECAY", 41, 337, 203, decayFace, "LT Decay"));
    c.push_back(knob("LTTUNING2", 121, 298, 314, secondTuningFace, "LT Attack"));
    c.push_back(knob("LTPAN", 133, 337, 314, panFace, "LT Pan"));
    c.push_back(knob("MTLEVEL", 14, 393, 141, levelFace, "MT Level"));
    c.push_back(knob("MTTUNING", 15, 432, 141, tuningFace, "MT Tuning"));
    c.push_back(knob("MTDECAY", 42, 432, 203, decayFace, "MT Decay"));
    c.push_back(knob("MTTUNING2", 122, 393, 314, secondTuningFace, "MT Attack"));
    c.push_back(knob("MTPAN", 134, 432, 314, panFace, "MT Pan"));
    c.push_back(knob("HTLEVEL", 16, 487, 141, levelFace, "HT Level"));
    c.push_back(knob("HTTUNING", 17, 526, 141, tuningFace, "HT Tuning"));
    c.push_back(knob("HTDECAY", 43, 526, 203, decayFace, "HT Decay"));
    c.push_back(knob("HTTUNING2", 123, 487, 314, secondTuningFace, "HT Attack"));
    c.push_back(knob("HTPAN", 135, 526, 314, panFace, "HT Pan"));
    c.push_back(knob("RSLEVEL", 18, 622, 142, levelFace, "RS Level"));
    c.push_back(knob("RSTUNING", 124, 583, 315, secondTuningFace, "RS Attack"));
    c.push_back(knob("RSPAN", 136, 622, 315, panFace, "RS Pan"));
    c.push_back(knob("CPLEVEL", 19, 716, 141, levelFace, "CP Level"));
    c.push_back(knob("CPTUNING", 125, 677, 314, secondTuningFace, "CP Attack"));
    c.push_back(knob("CPPAN", 137, 716, 314, panFace, "CP Pan"));
    c.push_back(knob("CBLEVEL", 20, 773, 141, levelFace, "CB Level"));
    c.push_back(knob("CBTUNING", 21, 812, 141, tuningFace, "CB Tuning"));
    c.push_back(knob("CBTUNING2", 126, 773, 314, secondTuningFace, "CB Attack"));
    c.push_back(knob("CBPAN", 138, 812, 314, panFace, "CB Pan"));
    c.push_back(knob("CYLEVEL", 22, 868, 141, levelFace, "CY Level"));
    c.push_back(knob("CYTUNING", 38, 907, 141, tuningFace, "CY Tuning"));
    c.push_back(knob("CYTONE", 23, 868, 203, tuningFace, "CY Tone"));
    c.push_back(knob("CYDECAY", 24, 907, 203, tuningFace, "CY Decay"));
    c.push_back(knob("CYTUNING2", 127, 868, 314, secondTuningFace, "CY Attack"));
    c.push_back(knob("CYPAN", 139, 907, 314, panFace, "CY Pan"));
    c.push_back(knob("OHLEVEL", 25, 962, 141, levelFace, "OH Level"));
    c.push_back(knob("OHTUNING", 81, 1001, 141, tuningFace, "OH Tuning"));
    c.push_back(knob("OHDECAY", 26, 1001, 203, decayFace, "OH Decay"));
    c.push_back(knob("OHTUNING2", 128, 962, 314, secondTuningFace, "OH Attack"));
    c.push_back(knob("OHPAN", 140, 1001, 314, panFace, "OH Pan"));
    c.push_back(knob("CHLEVEL", 27, 1056, 141, levelFace, "CH Level"));
    c.push_back(knob("CHTUNING", 82, 1095, 141, tuningFace, "CH Tuning"));
    c.push_back(knob("CHDECAY", 44, 1095, 203, decayFace, "CH Decay"));
    c.push_back(knob("CHTUNING2", 129, 1056, 314, secondTuningFace, "CH Attack"));
    c.push_back(knob("CHPAN", 141, 1095, 314, panFace, "CH Pan"));
    {
        // The master volume keeps the knob's position but is resized to 80 x 81.
        ControlItem volume = knob("VOLUMEKNOB", 33, 31, 445, masterFace, "Master Volume");
        volume.bounds.setSize(80, 81);
        c.push_back(volume);
    }
    // The shuffle and flam knobs carry index 0 but their own roles, so sliderValueChanged writes
    // the pattern's fields instead of an engine parameter.
    c.push_back(knob("SHIUFFLEAMOUNT", 0, 213, 465, amountFace,
                     "Shuffle amount. This will be applied when Shuffle is Enabled", Role::shuffleAmount));
    c.push_back(knob("FLAMAMOUNT", 0, 1021, 464, amountFace, "Flam Amount", Role::flamAmount));
    c.push_back(knob("PCFAMOUNT", 28, 1158, 141, levelFace, "PCF Amount"));
    c.push_back(knob("PCFCUTOFF", 34, 1197, 141, levelFace, "PCF Cutoff"));
    c.push_back(knob("PCFATTACK", 30, 1158, 203, levelFace, "PCF Attack"));
    c.push_back(knob("PCFRESO", 35, 1197, 203, levelFace, "PCF Resonance"));
    c.push_back(knob("PCFDECAY", 31, 1158, 263, levelFace, "PCF Decay"));
    c.push_back(knob("PCFMANGLE", 36, 1197, 264, levelFace, "PCF Mangle"));
    {
        // The PCF switch stands vertically and is inverted, so the start of its track maps to its
        // maximum.
        ControlItem pcfSwitch = switcher("PCFSWITCH", Role::engineParameter, 29, {1181, 337, 17, 51}, "PCF Switch");
        pcfSwitch.inverted = true;
        c.push_back(pcfSwitch);
    }
    c.push_back(switcher("PCFMODE", Role::engineParameter, 32, {1219, 337, 17, 51}, "PCF Mode"));
    c.push_back(knob("MASTERTUNE", 142, 1155, 470, levelFace, "Master Tune"));
    c.push_back(knob("MASTERDECAY", 143, 1198, 470, levelFace, "Master Decay"));
    // The five lying switches under the tom, rim and clap columns write engine parameters 0 to 4.
    c.push_back(switcher("LTSWITCH", Role::engineParameter, 0, {329, 283, 40, 16}));
    c.push_back(switcher("MTSWITCH", Role::engineParameter, 1, {423, 283, 40, 16}));
    c.push_back(switcher("HTSWITCH", Role::engineParameter, 2, {517, 283, 40, 16}));
    c.push_back(switcher("RSSWITCH", Role::engineParameter, 3, {614, 283, 40, 16}));
    c.push_back(switcher("CPSWITCH", Role::engineParameter, 4, {707, 282, 40, 16}));
    const int lightX[16] = {132, 197, 262, 326, 391, 456, 521, 586, 651, 716, 781, 846, 911, 975, 1040, 1105};
    // All 16 step lights are added here, light n at lightX[n].
    for (int n = 0; n < 16; ++n)
        c.push_back(light(n, lightX[n]));
    c.push_back(pictureButton("FLAMEDIT", Role::flamEdit, "",
                              "Select to edit flams on individual steps for the part", {1068, 480, 70, 30},
                              kFlamEditPictures));
    c.push_back(pictureButton("SHUFFLEENABLE", Role::shuffleEnable, "",
                              "Shuffle Enable switch. Enables shuffle for the pattern", {270, 479, 51, 33},
                              kShuffleEnablePictures));
    {
        ControlItem midiLight{ControlKind::plainToggleButton, "MIDILIGHT", Role::midiLight, 0, {1220, 72, 24, 24}};
        midiLight.text = "";
        c.push_back(midiLight);
    }
    {
        // The write key's colours are set after pictureButton returns, since that helper sets
        // none.
        ControlItem write = pictureButton("PATTERNWRITE", Role::patternWrite, "WRITE",
                                          "In WRITE mode the pattern can be edited. Shift+Click to Clear the current "
                                          "pattern\n\nWhen WRITE is off a pattern 1-16 or 17-32 can be selected",
                                          {344, 482, 69, 30}, kWritePictures);
        write.colour = kKeyColour;
        write.onColour = kKeyOnColour;
        c.push_back(write);
    }
    {
        ControlItem menu =
            pictureButton("PATTERNMENU", Role::patternMenu, "MENU", "Pattern Menu", {734, 482, 60, 30}, kMenuPictures);
        menu.colour = kKeyColour;
        c.push_back(menu);
    }
    // The accent selector is row 0; the loop below gives the eleven part selectors rows 1 to 11.
    c.push_back(selector("ACSELECT", "ACC", 0, {35, 373, 60, 30}, kAccentSelectPictures));
    const char* const selectorNames[11] = {"BDSELECT", "SDSELECT", "LTSELECT", "MTSELECT", "HTSELECT", "RSSELECT",
                                           "CPSELECT", "CBSELECT", "CYSELECT", "OHSELECT", "CHSELECT"};
    const char* const selectorTexts[11] = {"BD",      "SD",      "LT / LC", "MT / MC", "HT / HC", "RS / CL",
                                           "CP / MA", "CR / CB", "CY",      "OH",      "CH"};
    const int selectorX[11] = {128, 223, 316, 413, 506, 604, 696, 794, 889, 982, 1076};
    for (int k = 0; k < 11; ++k)
        c.push_back(selector(selectorNames[k], selectorTexts[k], k + 1, {selectorX[k], 373, 70, 30},
                             kPartSelectPictures + 2 * k));
    {
        ControlItem menu{ControlKind::textButton, "PATCHMENU", Role::patchMenu, 0, {1154, 4, 60, 30}};
        menu.text = "MENU";
        menu.tooltip = "MENU";
        menu.colour = kKeyColour;
        c.push_back(menu);
    }
    // The pattern readout shows 1..128; sliderValueChanged subtracts 1 before selecting, so
    // readout 1 selects pattern 0.
    c.push_back(digits("PATTERNDIGITS", Role::patternDigits, "Current Pattern", {790, 486, 64, 24}, 128.0));
    // The length readout's 1..32 range matches the 1..32 that sliderValueChanged clamps the length
    // to.
    c.push_back(digits("PATTERNLENGTH", Role::patternLength, "Pattern Length", {121, 483, 64, 24}, 32.0));
    const char* const fxNames[10] = {"FXBUTTON2", "FXBUTTON3", "FXBUTTON4",  "FXBUTTON5",  "FXBUTTON6",
                                     "FXBUTTON7", "FXBUTTON8", "FXBUTTON9", "FXBUTTON10", "FXBUTTON11"};
    const int fxX[10] = {261, 354, 450, 541, 639, 733, 830, 924, 1018, 1113};
    for (int k = 0; k < 10; ++k)
        c.push_back(partKey(fxNames[k], Role::fxButton, k + 1, fxX[k]));
    const char* const modelNames[11] = {"INSSELECT1", "INSSELECT2", "INSSELECT3", "INSSELECT4",
                                        "INSSELECT5", "INSSELECT6", "INSSELECT7", "INSSELECT8",
                                        "INSSELECT9", "INSSELECT10", "INSSELECT11"};
    const int modelX[11] = {123, 220, 313, 408, 500, 598, 695, 787, 883, 977, 1072};
    for (int k = 0; k < 11; ++k)
        c.push_back(partKey(modelNames[k], Role::modelButton, k, modelX[k]));
    c.push_back(rockerButton("TEMPODEC", "-", Role::tempoStep, -1, 496, 497));
    c.push_back(rockerButton("TEMPOINC", "+", Role::tempoStep, +1, 496, 478));
    c.push_back(rockerButton("LENGTHDEC", "-", Role::lengthStep, -1, 177, 496));
    // Each up key sits 19 px above its down key at the same x.
    c.push_back(rockerButton("LENGTHINC", "+", Role::lengthStep, +1, 177, 477));
    const char* const muteNames[10] = {"SDMUTE", "LTMUTE", "MTMUTE", "HTMUTE", "RSMUTE",
                                       "CPMUTE", "CBMUTE", "CYMUTE", "OHMUTE", "CHMUTE"};
    const int muteX[10] = {235, 327, 422, 516, 611, 710, 804, 897, 993, 1088};
    // Mute keys for parts 1 to 10, after the bass drum's part 0 mute added earlier.
    for (int k = 0; k < 10; ++k)
        c.push_back(mute(muteNames[k], k + 1, muteX[k]));
    // The PCF selector is row 12, below the part row at y 568.
    c.push_back(selector("PCFSELECT", "PCF", 12, {1173, 568, 71, 30}, kPcfSelectPictures));
    // These three decay knobs come last, after the other knobs of their columns.
    c.push_back(knob("RSDECAY", 92, 622, 203, decayFace, "RS Decay"));
    c.push_back(knob("CPDECAY", 93, 716, 203, decayFace, "CP Decay"));
    c.push_back(knob("CBDECAY", 94, 812, 203, decayFace, "CB Decay"));
    return c;
}

} // namespace

const std::vector<ControlItem>& controlItems()
{
    // The list is a function-local static, built on the first call and shared by all later calls.
    static const std::vector<ControlItem> items = makeItems();
    return items;
}

bool isButton(ControlKind kind)
{
    // Only the four slider kinds return false, so any other kind, including one added to the
    // enumeration later, counts as a button.
    switch (kind) {
    case ControlKind::knob:
    case ControlKind::knobDigits:
    case ControlKind::switchSlider:
    case ControlKind::plainSlider:
        return false;
    default:
        return true;
    }
}

} // namespace kqv2
