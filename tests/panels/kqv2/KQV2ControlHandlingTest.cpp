// What the KQV2 panel's controls do: knobs and switches write engine
// parameters only, the other sliders, every button family with its bounds
// and modifiers, the FX-send and mute toggles, and the menu keys.

#include "panels/controls/buttons/CustomBitmapDisplay.h"
#include "processor/parameters/ControlBindings.h"
#include "tests/panels/support/KQV2PanelFixture.h"

#include <algorithm>
#include <map>

using paneltest::KQV2PanelFixture;
using paneltest::kCtrl;
using paneltest::kRightButton;
using paneltest::kShift;

namespace {

// Every parameter control and the engine parameter it writes.
const std::map<juce::String, int> kParameterControls = {
    {"ACLEVEL", 5},     {"BDLEVEL", 6},     {"BDTUNING", 39},   {"BDTONE", 7},      {"BDDECAY", 8},
    {"BDTUNING2", 119}, {"BDPAN", 131},     {"SDLEVEL", 9},     {"SDTUNING", 40},   {"SDTONE", 10},
    {"SDSNAPPY", 11},   {"SDTUNING2", 120}, {"SDPAN", 132},     {"LTLEVEL", 12},    {"LTTUNING", 13},
    {"LTDECAY", 41},    {"LTTUNING2", 121}, {"LTPAN", 133},     {"MTLEVEL", 14},    {"MTTUNING", 15},
    {"MTDECAY", 42},    {"MTTUNING2", 122}, {"MTPAN", 134},     {"HTLEVEL", 16},    {"HTTUNING", 17},
    {"HTDECAY", 43},    {"HTTUNING2", 123}, {"HTPAN", 135},     {"RSLEVEL", 18},    {"RSDECAY", 92},
    {"RSTUNING", 124},  {"RSPAN", 136},     {"CPLEVEL", 19},    {"CPDECAY", 93},    {"CPTUNING", 125},
    {"CPPAN", 137},     {"CBLEVEL", 20},    {"CBTUNING", 21},   {"CBDECAY", 94},    {"CBTUNING2", 126},
    {"CBPAN", 138},     {"CYLEVEL", 22},    {"CYTUNING", 38},   {"CYTONE", 23},     {"CYDECAY", 24},
    {"CYTUNING2", 127}, {"CYPAN", 139},     {"OHLEVEL", 25},    {"OHTUNING", 81},   {"OHDECAY", 26},
    {"OHTUNING2", 128}, {"OHPAN", 140},     {"CHLEVEL", 27},    {"CHTUNING", 82},   {"CHDECAY", 44},
    {"CHTUNING2", 129}, {"CHPAN", 141},     {"VOLUMEKNOB", 33}, {"PCFAMOUNT", 28},  {"PCFSWITCH", 29},
    {"PCFATTACK", 30},  {"PCFDECAY", 31},   {"PCFMODE", 32},    {"PCFCUTOFF", 34},  {"PCFRESO", 35},
    {"PCFMANGLE", 36},  {"MASTERTUNE", 142}, {"MASTERDECAY", 143}, {"LTSWITCH", 0},  {"MTSWITCH", 1},
    {"HTSWITCH", 2},    {"RSSWITCH", 3},    {"CPSWITCH", 4},
};

} // namespace

TEST_F(KQV2PanelFixture, ParameterControlsWriteOnlyTheirEngineParameter)
{
    // The table holds 73 entries; std::map keeps one entry per name, so a repeated name in the
    // initialiser would show up here as a smaller count.
    ASSERT_EQ(kParameterControls.size(), 73u);
    // The control-name table agrees wherever it names the same control.
    for (const auto& binding : kqv::controlBindings) {
        // Only names found in both tables are compared; a binding whose name the table lacks is
        // skipped, so this checks agreement, not that the two lists are complete.
        if (auto it = kParameterControls.find(binding.controlName); it != kParameterControls.end()) {
            EXPECT_EQ(it->second, binding.parameterIndex) << binding.controlName;
        }
    }

    for (const auto& [id, index] : kParameterControls) {
        SCOPED_TRACE(id);
        auto& slider = control<juce::Slider>(id);
        // A step interval of exactly 1.0 marks a two-state switch. Such a slider only holds whole
        // values, so it is flipped (0 becomes 1, 1 becomes 0) rather than set to 0.375, which also
        // guarantees the value differs and setValue sends its notification.
        const bool isSwitch = slider.getInterval() == 1.0;
        const float v = isSwitch ? float(1.0 - slider.getValue()) : 0.375f;
        const float hostBefore = host(index);
        engine.parameters[index].value = 0.9f;
        notifications.changed.clear();
        slider.setValue(v, juce::sendNotificationSync);
        EXPECT_EQ(engine.parameters[index].value, v);
        EXPECT_EQ(engine.lastTouchedParameter, index);
        EXPECT_EQ(host(index), hostBefore) << "the host parameter is not written";
        EXPECT_TRUE(notifications.changed.empty()) << "the host is not told";
    }
}

TEST_F(KQV2PanelFixture, OtherSlidersSetTransportPatternAndModes)
{
    // Each set uses sendNotificationSync, so the panel's listener runs before the next expectation
    // reads engine or processor state.
    auto set = [&](const char* id, double v) { control<juce::Slider>(id).setValue(v, juce::sendNotificationSync); };
    auto& pattern = engine.patterns[0];

    set("PRESCALE", 3.0);
    // PRESCALE is inverted: slider 3 gives scale 0 and slider 0 gives scale 3, i.e. scale = 3 −
    // value.
    EXPECT_EQ(pattern.scale, 0) << "the top of the slider is scale 0";
    set("PRESCALE", 0.0);
    EXPECT_EQ(pattern.scale, 3);
    set("SHIUFFLEAMOUNT", 0.5);
    // The results fit value × 127 truncated: 0.5 × 127 = 63.5 gives 63 for shuffle, and 1.0 gives
    // 127 for flam.
    EXPECT_EQ(pattern.shuffle, 63);
    set("FLAMAMOUNT", 1.0);
    EXPECT_EQ(pattern.flam, 127);
    set("PATTERNLENGTH", 32.0);
    EXPECT_EQ(pattern.length, 32);
    set("PATTERNLENGTH", 1.0);
    EXPECT_EQ(pattern.length, 1);
    // Length, scale, shuffle and flam moves all leave the automation list empty.
    EXPECT_TRUE(engine.automation.count == 0) << "pattern bytes are written without recording";

    set("TEMPODIGITS", 140.0);
    EXPECT_EQ(processor->tempo, 140.0);
    set("SYNCMODE", 1.0);
    processor->syncMode = 1;
    set("SYNCMODE", 0.0);
    EXPECT_EQ(processor->syncMode, 0);
    set("SYNCMODE", 1.0);
    EXPECT_EQ(processor->syncMode, 1);
    set("MIDIMODE", 1.0);
    EXPECT_EQ(processor->midiMode, 1);
    set("EDITSTEPS", 1.0);
    // EDITSTEPS 1 selects the second page of sixteen steps, so the page offset becomes 16; 0
    // returns it to 0.
    EXPECT_EQ(engine.stepPageOffset, 16);
    set("EDITSTEPS", 0.0);
    EXPECT_EQ(engine.stepPageOffset, 0);

    // Selecting a pattern applies its stored values to the host parameters.
    engine.patternParameters[127][kqv::kBDlevel] = 0.125f;
    set("PATTERNDIGITS", 128.0);
    // PATTERNDIGITS counts from 1: digit 128 selects pattern 127 and digit 1 selects pattern 0.
    EXPECT_EQ(engine.currentPattern, 127);
    // The 0.125 stored for BD level in pattern 127 reaches the host parameter once that pattern is
    // selected.
    EXPECT_FLOAT_EQ(host(kqv::kBDlevel), 0.125f);
    set("PATTERNDIGITS", 1.0);
    EXPECT_EQ(engine.currentPattern, 0);
}

// Only the PATTERNLENGTH slider sets or clears the flag; starting or ending a TEMPODIGITS drag
// leaves it as it was.
TEST_F(KQV2PanelFixture, LengthDragIsTrackedOnlyForTheLengthReadout)
{
    panel.sliderDragStarted(&control<juce::Slider>("TEMPODIGITS"));
    EXPECT_FALSE(panel.isLengthDragActive());
    panel.sliderDragStarted(&control<juce::Slider>("PATTERNLENGTH"));
    EXPECT_TRUE(panel.isLengthDragActive());
    panel.sliderDragEnded(&control<juce::Slider>("TEMPODIGITS"));
    EXPECT_TRUE(panel.isLengthDragActive());
    panel.sliderDragEnded(&control<juce::Slider>("PATTERNLENGTH"));
    EXPECT_FALSE(panel.isLengthDragActive());
}

// Recording needs write mode, the PCF row as edit part and pattern parameters in use. Setting the
// cutoff to its stored 0.5 adds nothing, while 0.75 differs, so a point for kPCFcutoff is then
// found with 0 as the second argument.
TEST_F(KQV2PanelFixture, KnobMovesRecordAutomationOnlyWhenTheValueChanges)
{
    engine.patternWrite = 1;
    engine.editPart = kqv::PCFRow;
    engine.usePatternParameters = 1;
    engine.patternParameters[0][kqv::kPCFcutoff] = 0.5f;
    control<juce::Slider>("PCFCUTOFF").setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(engine.automation.count, 0) << "the stored value: no point";
    control<juce::Slider>("PCFCUTOFF").setValue(0.75, juce::sendNotificationSync);
    EXPECT_TRUE(engine.automation.findAutomationPoint(kqv::kPCFcutoff, 0));
}

TEST_F(KQV2PanelFixture, RockerButtonsStepWithinTheirBounds)
{
    struct Case {
        const char* id;
        int startPattern, startLength;
        double startTempo;
        int pattern, length;
        double tempo;
        // rocker is an index passed to panel.getControl, and picture is the index that display is
        // expected to show after the click.
        int rocker; // panel control 0 length, 1 pattern, 2 tempo
        float picture;
    };
    // Pattern steps stop at 127 and 0, length at 1 and 32, tempo at 1 and 999. Each INC case
    // expects picture 1 and each DEC case picture 0, even when the bound blocks the step.
    const Case cases[] = {
        {"PATTERNINC", 5, 16, 120.0, 6, 16, 120.0, 1, 1.0f},
        {"PATTERNINC", 127, 16, 120.0, 127, 16, 120.0, 1, 1.0f},
        {"PATTERNDEC", 0, 16, 120.0, 0, 16, 120.0, 1, 0.0f},
        {"LENGTHDEC", 0, 1, 120.0, 0, 1, 120.0, 0, 0.0f},
        {"LENGTHINC", 0, 32, 120.0, 0, 32, 120.0, 0, 1.0f},
        {"LENGTHINC", 0, 16, 120.0, 0, 17, 120.0, 0, 1.0f},
        {"TEMPOINC", 0, 16, 120.0, 0, 16, 121.0, 2, 1.0f},
        {"TEMPODEC", 0, 16, 1.0, 0, 16, 1.0, 2, 0.0f},
        {"TEMPOINC", 0, 16, 999.0, 0, 16, 999.0, 2, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " from " << c.startPattern << "/" << c.startLength << "/"
                                        << c.startTempo);
        engine.selectPattern(c.startPattern);
        engine.patterns[c.startPattern].length = int8_t(c.startLength);
        processor->tempo = c.startTempo;
        engine.patternParameters[c.pattern][kqv::kSDlevel] = 0.25f;
        click(c.id);
        EXPECT_EQ(engine.currentPattern, c.pattern);
        // Both the current and the queued pattern move at once.
        EXPECT_EQ(engine.nextPattern, c.pattern);
        EXPECT_EQ(engine.patterns[c.pattern].length, c.length);
        EXPECT_EQ(processor->tempo, c.tempo);
        auto& rocker = *dynamic_cast<CustomBitmapDisplay*>(panel.getControl(c.rocker));
        EXPECT_FLOAT_EQ(rocker.getIndex(), c.picture);
        // Resetting the picture to 2 means a case whose click fails to set it cannot pass on the
        // value left over from the previous case.
        rocker.setIndex(2.0f);
        if (juce::String(c.id).startsWith("PATTERN")) {
            EXPECT_FLOAT_EQ(host(kqv::kSDlevel), 0.25f) << "the pattern's values are applied";
        }
    }
}

TEST_F(KQV2PanelFixture, TransportWriteAndEditSwitches)
{
    click("RUNSTOP");
    EXPECT_TRUE(processor->running);
    EXPECT_EQ(engine.running, 1);
    click("RUNSTOP");
    EXPECT_FALSE(processor->running);

    click("FLAMEDIT");
    EXPECT_EQ(engine.flamEditMode, 1);
    click("SHUFFLEENABLE");
    EXPECT_EQ(engine.patterns[0].shuffleOn, 1);

    // The WRITE key is told apart from the three rockers of the same name.
    auto* write = dynamic_cast<juce::Button*>(panel.getControl(121));
    // buttonClicked receives only the button, so the modifiers are set globally around the call.
    // They are reset afterwards so Shift does not leak into later clicks.
    auto clickWrite = [&](juce::ModifierKeys modifiers) {
        juce::ModifierKeys::currentModifiers = modifiers;
        panel.buttonClicked(write);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    };
    engine.patternWrite = 1;
    engine.patterns[0].steps[3].rows[1] = 1;
    clickWrite(kShift);
    EXPECT_EQ(engine.patterns[0].steps[3].rows[1], 0) << "Shift clears the pattern in write mode";
    EXPECT_EQ(engine.patternWrite, 1);
    // A plain click toggles write mode, here from 1 to 0.
    clickWrite({});
    EXPECT_EQ(engine.patternWrite, 0);
    engine.patterns[0].steps[3].rows[1] = 1;
    clickWrite(kShift);
    EXPECT_EQ(engine.patterns[0].steps[3].rows[1], 1) << "in pattern-select mode Shift does nothing";
    EXPECT_EQ(engine.patternWrite, 0);
    for (int rocker = 0; rocker < 3; ++rocker)
        panel.buttonClicked(dynamic_cast<juce::Button*>(panel.getControl(rocker)));
    EXPECT_EQ(engine.patternWrite, 0) << "the rocker pictures do nothing";

    // "new button" is the name the close key carries on this panel.
    click("new button");
    EXPECT_FALSE(panel.isVisible()) << "the close key hides the panel";
}

TEST_F(KQV2PanelFixture, StepKeysEditStepsOrSelectPatterns)
{
    engine.patternWrite = 1;
    engine.editPart = 2;
    // In write mode, step key 3 sets code 1 at step 3 in the edit part's row, here row 2.
    click("STEPBUTTON3");
    EXPECT_EQ(engine.patterns[0].steps[3].rows[2], 1);

    engine.patternWrite = 0;
    engine.patternParameters[3][kqv::kCHlevel] = 0.0625f;
    // With write mode off, the same key selects pattern 3 and applies its stored values to the
    // host.
    click("STEPBUTTON3");
    EXPECT_EQ(engine.currentPattern, 3);
    EXPECT_FLOAT_EQ(host(kqv::kCHlevel), 0.0625f);
}

TEST_F(KQV2PanelFixture, PartSelectorsSelectOrHitWithAModifier)
{
    struct Case {
        const char* id;
        juce::ModifierKeys modifiers;
        int editPart;
        // A plain click only changes the edit part, so the step stays 0. Shift, Ctrl or the right
        // button also hit the part, writing code 2 at step 0, because the engine is running at
        // step 0, phase 0.
        int stepCode; // the row's code at step 0 afterwards (write mode, running)
    };
    const Case cases[] = {
        {"BDSELECT", {}, 1, 0},       {"BDSELECT", kShift, 1, 2},  {"CHSELECT", kCtrl, 11, 2},
        {"ACSELECT", kRightButton, 0, 2}, {"PCFSELECT", {}, 12, 0}, {"PCFSELECT", kCtrl, 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.modifiers.getRawFlags());
        engine.patterns[0].clearSteps();
        engine.patternWrite = 1;
        engine.running = 1;
        engine.currentStep = 0;
        engine.stepPhase = 0.0;
        // Starting each case at edit part 5 proves the click chose the part: AC gives 0, BD 1, CH
        // 11, PCF 12.
        engine.editPart = 5;
        click(c.id, c.modifiers);
        EXPECT_EQ(engine.editPart, c.editPart);
        EXPECT_EQ(engine.patterns[0].steps[0].rows[c.editPart], c.stepCode);
    }
}

// Parts 0 to 10 have mute parameters at 70 + part and send parameters at 59 + part.
TEST_F(KQV2PanelFixture, MuteAndFxSendTogglesWithAndWithoutAll)
{
    struct Case {
        const char* what;
        bool mute;
        std::vector<int> onBefore; // parts whose parameter is 1
        int part;
        bool all;
        std::vector<int> onAfter;
    };
    // For mutes with all: if this part is muted, or nothing is muted, every other part becomes
    // muted and this one unmuted. If only others are muted, everything unmutes. For sends with
    // all, every send takes the toggled part's new state.
    const Case cases[] = {
        {"mute one", true, {}, 3, false, {3}},
        {"unmute one", true, {3, 4}, 3, false, {4}},
        {"nothing muted: all but this one", true, {}, 2, true, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"others muted, this one not: all unmuted", true, {5}, 2, true, {}},
        {"this one muted: all but this one", true, {2, 5}, 2, true, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"send one", false, {}, 10, false, {10}},
        {"all sends on", false, {4}, 0, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"all sends off", false, {0, 7}, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = c.mute ? 70 : 59;
        for (int k = 0; k < 11; ++k)
            kqv::setHostParameter(*processor, first + k, 0.0f);
        for (int k : c.onBefore)
            kqv::setHostParameter(*processor, first + k, 1.0f);
        notifications.changed.clear();
        if (c.mute)
            panel.toggleMute(c.part, c.all);
        else
            panel.toggleFxSend(c.part, c.all);
        for (int k = 0; k < 11; ++k) {
            const bool on = std::find(c.onAfter.begin(), c.onAfter.end(), k) != c.onAfter.end();
            EXPECT_EQ(host(first + k), on ? 1.0f : 0.0f) << k;
        }
        // Each toggle, single or all, notifies the host of the change.
        EXPECT_FALSE(notifications.changed.empty()) << "every change is told to the host";
    }

    // Through the keys: Shift means all, Ctrl alone only the key's own part.
    for (int k = 0; k < 11; ++k)
        kqv::setHostParameter(*processor, 70 + k, 0.0f);
    // Shift on SDMUTE (part 1) mutes every other part: 71 stays 0 and 70 becomes 1.
    click("SDMUTE", kShift);
    EXPECT_EQ(host(71), 0.0f);
    EXPECT_EQ(host(70), 1.0f);
    // CH is part 10. Ctrl flips only parameter 80, from 1 to 0, and 79 keeps the 1 set by the
    // Shift click.
    click("CHMUTE", kCtrl);
    EXPECT_EQ(host(80), 0.0f) << "Ctrl toggles only its own part";
    EXPECT_EQ(host(79), 1.0f);
    kqv::setHostParameter(*processor, 59 + 1, 1.0f);
    // FXBUTTON2 is part 1, whose send was just turned on. Shift therefore turns every send off.
    click("FXBUTTON2", kShift);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(host(59 + k), 0.0f) << "Shift on a send that is on turns all off";
}

TEST_F(KQV2PanelFixture, MenuKeysOpenTheEditorsMenus)
{
    // Without an editor nothing opens and nothing breaks.
    click("PATTERNMENU");
    click("INSSELECT4");

    auto& menus = openEditor();
    // Parameter 47 is the first selector's model; 1/16 is the value the labels table in
    // KQV2RefreshTest shows as "909".
    kqv::setHostParameter(*processor, 47, 1.0f / 16.0f);
    click("PATTERNMENU");
    click("PATCHMENU");
    click("INSSELECT5", kShift);
    EXPECT_EQ(control<juce::Button>("INSSELECT5").getButtonText(), "808");
    EXPECT_FALSE(menus.partMenuClosed) << "the other selectors leave the panel as it was";
    click("INSSELECT1");
    // PATCHMENU is recorded as "options". Selector 5 with Shift opens the chooser for part 4, and
    // selector 1 opens the menu for part 0.
    EXPECT_EQ((menus.calls), (std::vector<std::string>{"pattern", "options", "part 4 chooser", "part 0"}));
    // The menu is still open: the label shows the model of before until the
    // menu's choice has taken effect and it closes.
    EXPECT_EQ(control<juce::Button>("INSSELECT1").getButtonText(), "808");
    // The part menu leaves a close callback; calling it refreshes the first selector's label from
    // parameter 47.
    ASSERT_TRUE(menus.partMenuClosed);
    menus.partMenuClosed();
    EXPECT_EQ(control<juce::Button>("INSSELECT1").getButtonText(), "909") << "the first selector refreshes";
}
