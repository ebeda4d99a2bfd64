// What a named control's report does to the processor, the engine, the host
// parameters, the menus and the status line, with the modifier keys the
// framework recorded; and the host's change gestures around knob drags.

#include "support/HostRecorder.h"
#include "tests/editor/support/EditorTestKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using editortest::EditorFixture;
using editortest::kCtrl;
using editortest::kNoModifiers;
using editortest::kRightButton;
using editortest::kShift;


// Each test gets an open editor, and `recorder` listens to the processor so the test can check
// host parameter changes and change gestures. `report()` calls the editor's slider handler
// directly, so no real mouse or host is needed.
class Controls : public EditorFixture {
protected:
    void SetUp() override
    {
        open();
        // The recorder is attached only after `open()`, so `changed` and `gestures` hold only what
        // the test itself causes.
        processor->addListener(&recorder);
    }
    // Detaching here means the processor holds no pointer to `recorder` once the fixture's members
    // are destroyed.
    void TearDown() override { processor->removeListener(&recorder); }

    // A control of this name reports `value` with these modifiers held.
    void report(const juce::String& name, double value, juce::ModifierKeys modifiers = kNoModifiers)
    {
        // A throwaway slider stands in for the named control. It lives only for this call, and the
        // handler sees only its name and value.
        juce::Slider control;
        control.setName(name);
        // The slider clamps and snaps values to its range. A wide range with interval 0 lets raw
        // values such as 12.7, 500 or -3 from the dispatcher table reach the handler unchanged.
        control.setRange(-1000.0, 1000.0, 0.0);
        // With `dontSendNotification` the slider does not notify any listeners itself; the handler
        // runs exactly once, through the explicit call below.
        control.setValue(value, juce::dontSendNotification);
        // The handler reads the held keys from the static `currentModifiers`. They are set just
        // around the call and reset afterwards, so no later report inherits them.
        juce::ModifierKeys::currentModifiers = modifiers;
        editor->sliderValueChanged(&control);
        juce::ModifierKeys::currentModifiers = kNoModifiers;
    }

    // This is whichever pattern the engine currently reports, not necessarily `patterns[0]`.
    kqv::Pattern& pattern() { return engine().getCurrentPattern(); }
    uint8_t bd(int step) { return pattern().steps[step].rows[kqv::BD]; }

    // Collects the indices of host parameters the processor reports as changed, and begin and end
    // gesture strings, in order.
    kqvtest::HostRecorder recorder;
};

TEST_F(Controls, StartStopTwiceAndItsRelease)
{
    // Starts from a position other than zero, so the reset caused by starting is visible.
    engine().currentStep = 5;
    engine().stepPhase = 0.7;
    report("STARTSTOPBUTTON", 1.0);
    EXPECT_TRUE(processor->running);
    EXPECT_EQ(engine().running, 1);
    EXPECT_TRUE(processor->startStopLatch);
    EXPECT_EQ(engine().currentStep, 0);
    EXPECT_EQ(engine().stepPhase, 0.0);
    // Starting leaves the sample counter at -1, while stopping further down leaves it at 0.
    EXPECT_EQ(engine().stepSampleCounter, -1);

    // A value of 0 is the button's release; it must not toggle the transport back.
    report("STARTSTOPBUTTON", 0.0); // the release
    EXPECT_TRUE(processor->running);

    // Stopping leaves the position to the processor's stop, which clears
    // it; the latch is off, so no start position is set.
    engine().currentStep = 7;
    // A nonzero counter shows that the stop's own clearing sets it to 0.
    engine().stepSampleCounter = 300;
    report("STARTSTOPBUTTON", 1.0);
    EXPECT_FALSE(processor->running);
    EXPECT_EQ(engine().running, 0);
    EXPECT_FALSE(processor->startStopLatch);
    EXPECT_EQ(engine().currentStep, 0);
    EXPECT_EQ(engine().stepSampleCounter, 0);
}

// A bound knob writes the host parameter (telling the host) and the engine
// parameter, becomes the last-touched parameter, shows its text for 50
// ticks, and the current pattern's stored values apply again, unless the
// right button or Ctrl is held.
TEST_F(Controls, BoundKnobWritesHostAndEngineAndShowsItsText)
{
    // `reselected` says whether the current pattern's stored values are applied again after the
    // knob report.
    struct Case {
        juce::ModifierKeys modifiers;
        bool reselected;
    };
    // Every round sets up the same starting state, so only the held modifiers differ between
    // rounds.
    for (const Case& c : {Case{kNoModifiers, true}, Case{kCtrl, false}, Case{kRightButton, false}}) {
        processor->usePatternParameters = 1;
        engine().usePatternParameters = 1;
        // Host parameter 7 is set to 0.1 while pattern 0 stores 0.9. Reading `host(7)` afterwards
        // therefore tells the two outcomes apart: 0.9 when stored values were reapplied, 0.1 when
        // they were not.
        engine().patternParameters[0][7] = 0.9f; // BD tone as stored in pattern 0
        kqv::setHostParameter(*processor, 7, 0.1f);
        // Cleared so that `front()` is the first change caused by this report.
        recorder.changed.clear();
        // `BDLEVEL` is bound to parameter 6, as the expectations below check.
        report("BDLEVEL", 0.4, c.modifiers);
        EXPECT_FLOAT_EQ(host(6), 0.4f);
        ASSERT_FALSE(recorder.changed.empty());
        EXPECT_EQ(recorder.changed.front(), 6);
        EXPECT_FLOAT_EQ(engine().getParameterValue(6), 0.4f);
        EXPECT_EQ(engine().lastTouchedParameter, 6);
        // The value 0.4 appears in the text as a percentage: 0.4 × 100 = 40%.
        EXPECT_EQ(status(), "BD level: 40%");
        EXPECT_EQ(editor->statusMode, 100);
        EXPECT_EQ(editor->statusHold, 50);
        EXPECT_FLOAT_EQ(host(7), c.reselected ? 0.9f : 0.1f);
    }

    // With MIDI learn on, no report changes the status line.
    processor->midiLearn = 1;
    // The status line holds "learning". The report below must leave it in place.
    editor->showStatusMessage("learning", 0);
    report("BDTONE", 0.2);
    EXPECT_EQ(status(), "learning");
}

// The menu button treats the mute parameters 70 to 80 as one group.
TEST_F(Controls, MenuButtonMutesAllOrNone)
{
    struct Case {
        std::vector<int> unmuted; // mute parameters at 0, the rest at 1
        float result;
    };
    // Tracing the cases: with all eleven mutes at 1, a report of 0 sets every mute to 0, and the
    // following report of 1 sets them back to 1. If any mute is at 0, whether one or all of them,
    // a report of 0 sets all to 1 and the next sets all to 0.
    const Case cases[] = {{{}, 0.0f}, {{71}, 1.0f}, {{70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80}, 1.0f}};
    for (const Case& c : cases) {
        for (int i = 70; i <= 80; ++i)
            kqv::setHostParameter(*processor, i, std::find(c.unmuted.begin(), c.unmuted.end(), i) != c.unmuted.end()
                                                     ? 0.0f
                                                     : 1.0f);
        // Each click toggles the button, so both slider values reach the handler. The second
        // report starts from the state the first left, which flips every mute back.
        for (double value : {0.0, 1.0}) { // each click toggles the button; both values land here
            report("Menu", value);
            for (int i = 70; i <= 80; ++i)
                EXPECT_EQ(host(i), value == 0.0 ? c.result : 1.0f - c.result) << i;
        }
        // Mutes are written from 70 upwards, so 80 is the last parameter touched.
        EXPECT_EQ(engine().lastTouchedParameter, 80);
    }
}

// One report per row; each starts from a fresh pattern 0 in write mode,
// stopped, with BD the edit part and tempo 120.
TEST_F(Controls, DispatcherTable)
{
    // `before` adjusts the fresh state after the defaults are set. `after` checks the engine and
    // processor once the report has run.
    struct Case {
        const char* what;
        std::function<void(kqv::Synth808&, PluginProcessor&)> before;
        const char* name;
        double value;
        juce::ModifierKeys modifiers;
        std::function<bool(kqv::Synth808&, PluginProcessor&)> after;
    };
    auto none = [](kqv::Synth808&, PluginProcessor&) {};
    auto selectMode = [](kqv::Synth808& e, PluginProcessor&) { e.patternWrite = 0; };
    auto bdOnStep2 = [](kqv::Synth808& e, PluginProcessor&) { e.patterns[0].steps[2].rows[kqv::BD] = 1; };
    auto selectModeWithSteps = [](kqv::Synth808& e, PluginProcessor&) {
        e.patternWrite = 0;
        e.patterns[0].steps[2].rows[kqv::BD] = 1;
    };
    auto runningOnStep3 = [](kqv::Synth808& e, PluginProcessor&) {
        e.running = 1;
        e.currentStep = 3;
        e.stepPhase = 0.2;
        e.editPart = kqv::SD;
    };
    auto atPattern5 = [](kqv::Synth808& e, PluginProcessor&) { e.selectPattern(5); };
    // These factories build a setup that sets the tempo, and a check that compares it with the
    // given BPM.
    auto tempo = [](double bpm) { return [bpm](kqv::Synth808&, PluginProcessor& p) { p.tempo = bpm; }; };
    auto tempoIs = [](double bpm) { return [bpm](kqv::Synth808&, PluginProcessor& p) { return p.tempo == bpm; }; };
    // Reads the pattern through `currentPattern`, so rows that change pattern are checked on the
    // right one.
    auto p0 = [](kqv::Synth808& e) -> kqv::Pattern& { return e.patterns[e.currentPattern]; };

    // Worked values from the table. Pattern digits truncate and clamp: 12.7 gives 12, 500 gives
    // 127, and -3 gives 0. Steps digits: 16.75 gives 16. Amounts scale to 0 to 127: 0.5 gives 63
    // and 1.0 gives 127. Prescale is inverted: 3 gives scale 0 and 0 gives scale 3. Numbered
    // control names are one-based: `STEPBUTTON05` writes step 4 and `STEPBUTTON12` selects pattern
    // 11. `FXBUTTON12` maps to no parameter, so `lastTouchedParameter` stays -1. Tempo holds
    // between 1 and 999 BPM.
    const Case cases[] = {
        {"write switch off", none, "CLEARBUTTON", 1, kNoModifiers,
         [](auto& e, auto&) { return e.patternWrite == 0; }},
        {"write switch on", selectMode, "CLEARBUTTON", 1, kNoModifiers,
         [](auto& e, auto&) { return e.patternWrite == 1; }},
        {"clear released", none, "CLEARBUTTON", 0, kNoModifiers,
         [](auto& e, auto&) { return e.patternWrite == 1; }},
        {"shift-clear in write mode clears", bdOnStep2, "CLEARBUTTON", 1, kShift,
         [](auto& e, auto&) { return e.patternWrite == 1 && e.patterns[0].steps[2].rows[kqv::BD] == 0; }},
        {"shift-clear in select mode does nothing", selectModeWithSteps, "CLEARBUTTON", 1, kShift,
         [](auto& e, auto&) { return e.patternWrite == 0 && e.patterns[0].steps[2].rows[kqv::BD] == 1; }},
        {"step button writes the edit part", none, "STEPBUTTON05", 1, kNoModifiers,
         [](auto& e, auto&) { return e.patterns[0].steps[4].rows[kqv::BD] == 1; }},
        {"step button in select mode selects the pattern", selectMode, "STEPBUTTON12", 1, kNoModifiers,
         [](auto& e, auto&) { return e.currentPattern == 11; }},
        {"select part", none, "CPSELECT", 1, kNoModifiers,
         [](auto& e, auto&) { return e.editPart == kqv::CP && e.patterns[0].steps[0].rows[kqv::CP] == 0; }},
        {"ctrl: no select, no hit", none, "CPSELECT", 1, kCtrl, [](auto& e, auto&) { return e.editPart == kqv::AC; }},
        {"shift: select and hit, recorded while running", runningOnStep3, "BDSELECT", 1, kShift,
         [](auto& e, auto&) { return e.editPart == kqv::BD && e.patterns[0].steps[3].rows[kqv::BD] == 2; }},
        {"right button: hit only", runningOnStep3, "HTSELECT", 1, kRightButton,
         [](auto& e, auto&) { return e.editPart == kqv::HT && e.patterns[0].steps[3].rows[kqv::HT] == 2; }},
        {"trigger control hits", runningOnStep3, "PCFTRIGGER", 1, kNoModifiers,
         [](auto& e, auto&) { return e.editPart == kqv::PCFRow && e.patterns[0].steps[3].rows[kqv::PCFRow] == 2; }},
        {"pattern digits", none, "PATTERNDIGITS", 12.7, kNoModifiers,
         [](auto& e, auto&) { return e.currentPattern == 12; }},
        {"pattern digits above 127", none, "PATTERNDIGITS", 500, kNoModifiers,
         [](auto& e, auto&) { return e.currentPattern == 127; }},
        {"pattern digits below 0", atPattern5, "PATTERNDIGITS", -3, kNoModifiers,
         [](auto& e, auto&) { return e.currentPattern == 0; }},
        {"steps digits", none, "STEPSDIGITS", 16.75, kNoModifiers, [p0](auto& e, auto&) { return p0(e).length == 16; }},
        {"shuffle amount", none, "SHUFFLEAMOUNT", 0.5, kNoModifiers,
         [p0](auto& e, auto&) { return p0(e).shuffle == 63; }},
        {"flam amount", none, "FLAMAMOUNT", 1.0, kNoModifiers, [p0](auto& e, auto&) { return p0(e).flam == 127; }},
        {"shuffle switch", none, "SHUFFLEBUTTON", 1, kNoModifiers,
         [p0](auto& e, auto&) { return p0(e).shuffleOn == 1; }},
        {"flam edit switch", none, "FLAMBUTTON", 1, kNoModifiers, [](auto& e, auto&) { return e.flamEditMode == 1; }},
        {"prescale top is scale 0", none, "PRESCALE", 3, kNoModifiers,
         [p0](auto& e, auto&) { return p0(e).scale == 0; }},
        {"prescale bottom is scale 3", none, "PRESCALE", 0, kNoModifiers,
         [p0](auto& e, auto&) { return p0(e).scale == 3; }},
        {"prescale display", none, "PRESCALEDISP", 1.5, kNoModifiers,
         [p0](auto& e, auto&) { return p0(e).scale == 1; }},
        {"page", none, "EDITSTEPS", 1, kNoModifiers, [](auto& e, auto&) { return e.stepPageOffset == 16; }},
        {"sync switch", none, "SYNCSWITCH", 0, kNoModifiers, [](auto&, auto& p) { return p.syncMode == 0; }},
        {"mode switch", none, "MODESWITCH", 1, kNoModifiers, [](auto&, auto& p) { return p.midiMode == 1; }},
        {"output select", none, "OUTPUTSELECT3", 1, kNoModifiers,
         [](auto& e, auto& p) { return kqv::getHostParameter(p, 72) == 1.0f && e.lastTouchedParameter == 72; }},
        {"fx send", none, "FXBUTTON11", 1, kNoModifiers,
         [](auto& e, auto& p) { return kqv::getHostParameter(p, 69) == 1.0f && e.getParameterValue(69) == 1.0f; }},
        {"no such control", none, "FXBUTTON12", 1, kNoModifiers,
         [](auto& e, auto&) { return e.lastTouchedParameter == -1; }},
        {"tempo digits", none, "TEMPODIGITS", 133, kNoModifiers, tempoIs(133)},
        {"tempo digits at 0 hold 1 BPM", none, "TEMPODIGITS", 0, kNoModifiers, tempoIs(1)},
        {"tempo knob", none, "TEMPOKNOB", 300, kNoModifiers, tempoIs(300)},
        {"tempo knob beyond 999", none, "TEMPOKNOB", 1000, kNoModifiers, tempoIs(999)},
        {"tempo rocker down", none, "TEMPOROCKER", 2, kNoModifiers, tempoIs(119)},
        {"tempo rocker up", none, "TEMPOROCKER", 0, kNoModifiers, tempoIs(121)},
        {"tempo rocker down at 1", tempo(1), "TEMPOROCKER", 2, kNoModifiers, tempoIs(1)},
        {"tempo rocker up at 999", tempo(999), "TEMPOROCKER", 0, kNoModifiers, tempoIs(999)},
        {"steps rocker down", none, "STEPSROCKER", 2, kNoModifiers, [p0](auto& e, auto&) { return p0(e).length == 15; }},
        {"steps rocker up", none, "STEPSROCKER", 0, kNoModifiers, [p0](auto& e, auto&) { return p0(e).length == 17; }},
        {"pattern rocker down", atPattern5, "PATTERNROCKER", 2, kNoModifiers,
         [](auto& e, auto&) { return e.currentPattern == 4; }},
        {"pattern rocker up", atPattern5, "PATTERNROCKER", 0, kNoModifiers,
         [](auto& e, auto&) { return e.currentPattern == 6; }},
    };
    // `SCOPED_TRACE` labels any failure with the row's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a freshly opened editor and processor, so no row sees state left by
        // an earlier one.
        reopen();
        // A length of 16 is the baseline for the steps rocker rows, which expect 15 and 17.
        engine().patterns[0].length = 16;
        // With `AC` as the edit part, the Ctrl row can show that `CPSELECT` left the part
        // unchanged. Step button rows switch to `BD`, so their write lands in the BD row.
        engine().editPart = kqv::AC;
        if (juce::String(c.name).startsWith("STEPBUTTON"))
            engine().editPart = kqv::BD;
        // A tempo of 120 is what the rocker rows move from: value 2 (down) gives 119 and value 0
        // (up) gives 121. At 1 and 999 the rocker stays put.
        processor->tempo = 120.0;
        // `before` runs after the defaults, so rows such as `tempo(1)` or `atPattern5` can
        // override them.
        c.before(engine(), *processor);
        report(c.name, c.value, c.modifiers);
        EXPECT_TRUE(c.after(engine(), *processor));
    }
}

// Rockers arm the repeat of their step; rest ends it and leaves the
// countdown alone.
TEST_F(Controls, RockersArmTheirRepeat)
{
    struct Case {
        const char* name;
        double value;
        int command;
    };
    // For each rocker, value 2 (down) and value 0 (up) arm their own command, numbered 1 to 6
    // across the three rockers.
    const Case cases[] = {{"STEPSROCKER", 2, 1},   {"STEPSROCKER", 0, 2},   {"PATTERNROCKER", 2, 3},
                          {"PATTERNROCKER", 0, 4}, {"TEMPOROCKER", 2, 5},   {"TEMPOROCKER", 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative countdown makes it visible that arming sets it to 10.
        editor->repeatCountdown = -4;
        report(c.name, c.value);
        EXPECT_EQ(editor->repeatCommand, c.command);
        EXPECT_EQ(editor->repeatCountdown, 10);
        // Value 1 is the rocker's middle rest. It clears the command but must leave this countdown
        // of 3 as it is.
        editor->repeatCountdown = 3;
        report(c.name, 1.0);
        EXPECT_EQ(editor->repeatCommand, 0);
        EXPECT_EQ(editor->repeatCountdown, 3);
    }
}

TEST_F(Controls, MenuControlsOpenTheirMenus)
{
    struct Case {
        const char* name;
        double value;
        juce::ModifierKeys modifiers;
        std::vector<std::string> calls;
    };
    // `INSSELECT` names are one-based while the menus are zero-based, so `INSSELECT3` opens part
    // 2. A press (1) opens the part menu, whether or not Shift is held, and a release (0) opens
    // nothing. With the right button, either value opens the sample menu. `INSSELECT12` opens
    // nothing.
    const Case cases[] = {
        {"OPTIONMENU", 1, kNoModifiers, {"options"}},
        {"OPTIONMENU", 0, kNoModifiers, {}},
        {"PATTERNMENU", 1, kNoModifiers, {"pattern"}},
        {"INSSELECT3", 1, kNoModifiers, {"part 2"}},
        {"INSSELECT11", 1, kShift, {"part 10"}},
        {"INSSELECT3", 0, kNoModifiers, {}},
        {"INSSELECT3", 1, kRightButton, {"sample 2"}},
        {"INSSELECT1", 0, kRightButton, {"sample 0"}},
        {"INSSELECT12", 1, kNoModifiers, {}},
    };
    for (const Case& c : cases) {
        // The value goes into the trace because the same name appears in several rows.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        // Cleared so that only the calls from this report are compared.
        editor->calls.clear();
        report(c.name, c.value, c.modifiers);
        EXPECT_EQ(editor->calls, c.calls);
    }
}

// A drag of a bound control is one gesture of its host parameter; other
// controls make none.
TEST_F(Controls, DragsAreHostGestures)
{
    // A single slider is renamed for each control in turn; only its name matters to the drag
    // handlers.
    juce::Slider knob;
    for (const char* name : {"BDLEVEL", "VOLUMEKNOB", "STEPBUTTON01", "TEMPOKNOB"}) {
        knob.setName(name);
        editor->sliderDragStarted(&knob);
        editor->sliderDragEnded(&knob);
    }
    // Only `BDLEVEL` (parameter 6) and `VOLUMEKNOB` (parameter 33) make gestures, each a begin
    // followed by an end. The step button and the tempo knob make none.
    EXPECT_EQ(recorder.gestures, (std::vector<std::string>{"begin 6", "end 6", "begin 33", "end 33"}));
}

} // namespace
