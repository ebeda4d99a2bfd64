// What the Tarn panel's knobs and keys do: the data knob in each data mode
// (tempo held to 1..999, shuffle and flam to 0..127), the host knobs, the
// part keys' cases in their order of precedence, every key's own effect,
// page bounds, the mute/solo exclusion, dragging the panel, and that nothing
// acts while no processor is set.

#include "tests/panels/support/TarnPanelFixture.h"

#include <cstring>
#include <functional>
#include <map>

using paneltest::kCtrl;
using paneltest::kRightButton;
using paneltest::kShift;
using paneltest::TarnPanelFixture;

namespace {

// Builds a left-button event on c at `at`, whose mouse-down was at downAt, with one click and both
// times set to now. It counts as dragged exactly when the two points differ.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, time, downAt, time, 1, at != downAt);
}

// The keys are in row order: a key's index is the row a hit or select picks. It is also one more
// than the key's part-flag entry, because accent has none; for example, crash is row 8 and flag 7.
const char* const kPartKeys[] = {"button_sel_ac", "button_sel_bd", "button_sel_sd", "button_sel_lt",
                                 "button_sel_mt", "button_sel_ht", "button_sel_rs", "button_sel_cp",
                                 "button_sel_cr", "button_sel_rd", "button_sel_oh", "button_sel_ch"};

} // namespace

TEST_F(TarnPanelFixture, DataKnobSetsWhatTheDataModeSays)
{
    // Tempo is 300 x v, so 0.5 gives 150 and 0 is held at 1. Shuffle and flam are 127 x v
    // truncated, so 0.5 gives 63; a shuffle change also sets shuffleOn. Mode 2 changes none of
    // these.
    struct Case {
        int mode;
        double v;
        double tempo;
        int shuffle, shuffleOn, flam;
    };
    // From tempo 120, shuffle 5 (off) and flam 64.
    const Case cases[] = {
        {0, 0.5, 150.0, 5, 0, 64},  {0, 1.0, 300.0, 5, 0, 64}, {0, 0.0, 1.0, 5, 0, 64}, // never 0 BPM
        {1, 0.5, 120.0, 63, 1, 64}, {1, 1.0, 120.0, 127, 1, 64}, {1, 0.0, 120.0, 0, 1, 64},
        {2, 0.7, 120.0, 5, 0, 64},  {3, 0.5, 120.0, 5, 0, 63},  {3, 1.0, 120.0, 5, 0, 127},
    };
    auto& knob = control<juce::Slider>("knob_data");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.v);
        // The data mode cycles, so repeated clicks reach any mode from the current one without a
        // fresh panel.
        while (panel->getDataMode() != c.mode)
            click("button_datamode");
        // The starting values are reset in each case because earlier cases changed them.
        processor->tempo = 120.0;
        auto& pattern = engine.getCurrentPattern();
        pattern.shuffle = 5;
        pattern.shuffleOn = 0;
        pattern.flam = 64;
        // The silent step to 0.25 makes the next set a real change. Setting an unchanged value,
        // such as 0.5 in two cases in a row, would send no notification.
        knob.setValue(0.25, juce::dontSendNotification);
        knob.setValue(c.v, juce::sendNotificationSync);
        EXPECT_EQ(processor->tempo, c.tempo);
        EXPECT_EQ(pattern.shuffle, c.shuffle);
        EXPECT_EQ(pattern.shuffleOn, c.shuffleOn);
        EXPECT_EQ(pattern.flam, c.flam);
    }
}

TEST_F(TarnPanelFixture, DataModeCyclesThroughFourModes)
{
    std::vector<int> modes;
    for (int i = 0; i < 5; ++i) {
        click("button_datamode");
        modes.push_back(panel->getDataMode());
    }
    // The panel starts in mode 0 and wraps to 0 after mode 3.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(TarnPanelFixture, ThreeInstrumentKnobsSetTheirHostParametersAndTheRestNothing)
{
    // Maps each knob name to its host parameter index; only these three knobs move a host value.
    const std::map<juce::String, int> hostKnobs = {{"knob_bd_tune", 39}, {"knob_hh_tune", 81}, {"knob_hh_level", 25}};
    for (int i = 0; i < panel->getNumControls(); ++i) {
        auto* knob = dynamic_cast<juce::Slider*>(panel->getControl(i));
        if (knob == nullptr || knob->getName() == "knob_data")
            continue;
        SCOPED_TRACE(knob->getName());
        std::vector<float> before;
        // All 278 host values are recorded so that a write to any other index is caught.
        for (int p = 0; p < 278; ++p)
            before.push_back(host(p));
        const double tempo = processor->tempo;
        notifications.changed.clear();
        // Sets each knob to 0.375 of its maximum. A 0..1 host knob therefore arrives as 0.375,
        // while knob_accent's 3.75 must reach no host parameter.
        knob->setValue(knob->getMaximum() * 0.375, juce::sendNotificationSync);
        const auto it = hostKnobs.find(knob->getName());
        for (int p = 0; p < 278; ++p) {
            if (it != hostKnobs.end() && p == it->second) {
                EXPECT_FLOAT_EQ(host(p), 0.375f);
            } else {
                EXPECT_EQ(host(p), before[size_t(p)]) << p;
            }
        }
        // The host must be told of exactly that one index for a host knob, and of nothing for any
        // other knob.
        EXPECT_EQ(notifications.changed,
                  it != hostKnobs.end() ? std::vector<int>{it->second} : std::vector<int>{});
        EXPECT_EQ(processor->tempo, tempo);
    }
}

// The first case that holds decides: FX send, then mute, then solo, then a
// live hit (modifier or tap mode), else select and re-apply the pattern.
TEST_F(TarnPanelFixture, PartKeysActByModeInOrderOfPrecedence)
{
    // nothing means no flag, step or row changes and no re-apply of the pattern.
    enum Effect { nothing, fxSend, mute, solo, hit, select };
    struct Case {
        const char* what;
        std::vector<const char*> modeKeys; // clicked first to set the modes
        juce::ModifierKeys modifiers;
        const char* key;
        Effect effect;
        int target; // the flag entry (fxSend, mute, solo) or the row (hit, select)
    };
    const Case cases[] = {
        {"FX send before mute, tap and Shift", {"button_fx_send", "button_mute", "button_tap"}, kShift,
         "button_sel_bd", fxSend, 0},
        {"FX send: crash", {"button_fx_send"}, {}, "button_sel_cr", fxSend, 7},
        {"FX send: ride", {"button_fx_send"}, {}, "button_sel_rd", fxSend, 8},
        {"FX send: the accent key has no entry", {"button_fx_send"}, {}, "button_sel_ac", nothing, 0},
        {"FX send: other keys do not re-apply", {"button_fx_send"}, {}, "button_song", nothing, 0},
        {"mute before tap and Ctrl", {"button_mute", "button_tap"}, kCtrl, "button_sel_sd", mute, 1},
        {"mute: closed hat", {"button_mute"}, {}, "button_sel_ch", mute, 10},
        {"solo before tap and Shift", {"button_solo", "button_tap"}, kShift, "button_sel_lt", solo, 2},
        {"solo: the accent key has no entry", {"button_solo"}, {}, "button_sel_ac", nothing, 0},
        {"tap mode", {"button_tap"}, {}, "button_sel_mt", hit, 4},
        {"tap mode: accent", {"button_tap"}, {}, "button_sel_ac", hit, 0},
        {"Shift", {}, kShift, "button_sel_ht", hit, 5},
        {"Ctrl", {}, kCtrl, "button_sel_rs", hit, 6},
        {"right button", {}, kRightButton, "button_sel_cr", hit, 8},
        {"Shift: other keys do not re-apply", {}, kShift, "button_song", nothing, 0},
        {"plain", {}, {}, "button_sel_oh", select, 10},
        {"plain: ride", {}, {}, "button_sel_rd", select, 9},
        {"plain: any other key re-applies the pattern", {}, {}, "button_song", select, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh panel per case keeps mode toggles from the previous case from carrying over; the
        // fixture's click acts on this new panel.
        panel = std::make_unique<TarnEditor>();
        panel->processor = processor.get();
        for (const char* key : c.modeKeys)
            click(key);
        // Clears every part's select, mute and solo flags, so only the click's effect remains.
        for (int k = 0; k < kqv::kPartCount; ++k)
            engine.partSelected[k] = engine.soloMuted[k] = engine.soloed[k] = 0;
        auto& pattern = engine.getCurrentPattern();
        pattern.clearSteps();
        // With write on, running, step 3 and phase 0, a live hit lands on step 3. PCFRow is a row
        // no case targets, so any row change shows.
        engine.patternWrite = 1;
        engine.running = 1;
        engine.currentStep = 3;
        engine.stepPhase = 0.0;
        engine.editPart = kqv::PCFRow;
        // The stored pattern's BD level, 0.125, differs from the host's 0.75, so re-applying the
        // pattern shows as the host value dropping to 0.125.
        engine.patternParameters[engine.currentPattern][kqv::kBDlevel] = 0.125f;
        kqv::setHostParameter(*processor, kqv::kBDlevel, 0.75f);

        click(c.key, c.modifiers);

        for (int k = 0; k < kqv::kPartCount; ++k) {
            SCOPED_TRACE(k);
            const bool target = k == c.target;
            EXPECT_EQ(engine.partSelected[k], c.effect == fxSend && target ? 1 : 0);
            // Mute sets only the target's flag. Solo clears the target's flag and sets every other
            // part's; for example, solo on the low tom leaves soloMuted[2] at 0 and all others at
            // 1.
            EXPECT_EQ(engine.soloMuted[k], c.effect == mute ? (target ? 1 : 0) : c.effect == solo ? (target ? 0 : 1) : 0);
            EXPECT_EQ(engine.soloed[k], c.effect == solo && target ? 1 : 0);
        }
        for (int row = 0; row < kqv::kRowCount; ++row)
            EXPECT_EQ(pattern.steps[3].rows[row], c.effect == hit && row == c.target ? 2 : 0) << row;
        // A target of -1 means a select that leaves editPart unchanged.
        const bool rowChosen = (c.effect == hit || c.effect == select) && c.target >= 0;
        EXPECT_EQ(engine.editPart, rowChosen ? c.target : int(kqv::PCFRow));
        EXPECT_FLOAT_EQ(host(kqv::kBDlevel), c.effect == select ? 0.125f : 0.75f) << "pattern re-applied";
    }
}

TEST_F(TarnPanelFixture, MuteTogglesRememberingTheOldStateAndSoloSolos)
{
    click("button_mute");
    click("button_sel_sd");
    // In mute mode the snare key sets flag entry 1.
    EXPECT_EQ(engine.soloMuted[1], 1);
    EXPECT_EQ(engine.soloed[1], 0);
    // A second press unmutes the part and moves the previous soloMuted value, 1, into soloed.
    click("button_sel_sd");
    EXPECT_EQ(engine.soloMuted[1], 0);
    EXPECT_EQ(engine.soloed[1], 1) << "the old value";

    click("button_solo");
    click("button_sel_bd");
    EXPECT_EQ(engine.soloed[0], 1);
    // Pressing the soloed part again ends solo and clears both flags of every part.
    click("button_sel_bd");
    for (int k = 0; k < kqv::kPartCount; ++k)
        EXPECT_EQ(engine.soloMuted[k] + engine.soloed[k], 0) << "solo off clears every mute, part " << k;
}

TEST_F(TarnPanelFixture, MuteAndSoloModesExcludeEachOther)
{
    struct Case {
        std::vector<const char*> keys;
        int mute, solo, fxSend, tap;
    };
    // Mute and solo switch each other off, and the later press wins. FX send and tap are left
    // alone. A second FX send press turns it off again while solo stays on.
    const Case cases[] = {
        {{"button_mute"}, 1, 0, 0, 0},
        {{"button_solo", "button_mute"}, 1, 0, 0, 0},
        {{"button_mute", "button_solo"}, 0, 1, 0, 0},
        {{"button_mute", "button_mute"}, 0, 0, 0, 0},
        {{"button_solo", "button_solo", "button_mute"}, 1, 0, 0, 0},
        {{"button_fx_send", "button_tap", "button_mute"}, 1, 0, 1, 1},
        {{"button_fx_send", "button_tap", "button_solo", "button_fx_send"}, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // A fresh panel per case starts with all four modes off.
        panel = std::make_unique<TarnEditor>();
        panel->processor = processor.get();
        std::string keys;
        for (const char* key : c.keys) {
            click(key);
            keys += std::string(key) + " ";
        }
        SCOPED_TRACE(keys);
        EXPECT_EQ(panel->getMuteMode(), c.mute);
        EXPECT_EQ(panel->getSoloMode(), c.solo);
        EXPECT_EQ(panel->getFxSendMode(), c.fxSend);
        EXPECT_EQ(panel->getTapMode(), c.tap);
    }
}

TEST_F(TarnPanelFixture, EachKeyHasItsOwnEffect)
{
    using Step = std::function<void(TarnPanelFixture&)>;
    struct Case {
        const char* what;
        const char* key;
        juce::ModifierKeys modifiers;
        Step before;
        Step check;
    };
    // The cases run one after another on the same panel and engine, and each before step sets only
    // what its check needs.
    auto& e = engine;
    auto& p = *processor;
    const Case cases[] = {
        {"step mode", "button_step", {}, [&](auto&) { e.patternWrite = 0; },
         [&](auto&) { EXPECT_EQ(e.patternWrite, 1); }},
        {"pattern mode", "button_pattern", {}, [&](auto&) { e.patternWrite = 1; },
         [&](auto&) { EXPECT_EQ(e.patternWrite, 0); }},
        {"write switch", "button_write", {}, [&](auto&) { e.patternWrite = 1; },
         [&](auto&) { EXPECT_EQ(e.patternWrite, 0); }},
        {"Shift+write clears in write mode", "button_write", kShift,
         [&](auto&) {
             e.patternWrite = 1;
             e.getCurrentPattern().steps[2].rows[1] = 1;
         },
         [&](auto&) {
             EXPECT_EQ(e.getCurrentPattern().steps[2].rows[1], 0);
             EXPECT_EQ(e.patternWrite, 1);
         }},
        {"Shift+write does nothing with write off", "button_write", kShift,
         [&](auto&) {
             e.patternWrite = 0;
             e.getCurrentPattern().steps[2].rows[1] = 1;
         },
         [&](auto&) {
             EXPECT_EQ(e.getCurrentPattern().steps[2].rows[1], 1);
             EXPECT_EQ(e.patternWrite, 0);
         }},
        {"stop while running", "button_stop", {},
         [&](auto&) {
             p.setRunning(true);
             e.currentStep = 5;
             e.stepPhase = 0.5;
             e.samplesSinceStart = 900.0;
             e.stepSampleCounter = 77;
         },
         [&](auto&) {
             // Stop clears both the processor's running flag and the engine's, and resets the
             // step, phase and sample counters to zero.
             EXPECT_FALSE(p.running);
             EXPECT_EQ(e.running, 0);
             EXPECT_EQ(e.currentStep, 0);
             EXPECT_EQ(e.stepPhase, 0.0);
             EXPECT_EQ(e.samplesSinceStart, 0.0);
             EXPECT_EQ(e.stepSampleCounter, 0);
         }},
        {"stop while stopped keeps the position", "button_stop", {},
         [&](auto&) {
             // The processor is marked running while the engine is stopped. Stop then clears only
             // the processor flag and keeps step 5.
             p.running = true;
             e.running = 0;
             e.currentStep = 5;
         },
         [&](auto&) {
             EXPECT_FALSE(p.running);
             EXPECT_EQ(e.currentStep, 5);
         }},
        {"start", "button_start", {}, [&](auto&) { p.setRunning(false); },
         [&](auto&) {
             EXPECT_TRUE(p.running);
             EXPECT_EQ(e.running, 1);
         }},
        {"start again stops", "button_start", {}, [&](auto&) { p.setRunning(true); },
         [&](auto&) {
             // Start toggles, so pressed while running it stops the processor and the engine.
             EXPECT_FALSE(p.running);
             EXPECT_EQ(e.running, 0);
         }},
        {"length on", "button_length", {},
         [&](auto&) {
             // Length edit also turns off follow-play-page, as the check below expects.
             e.followPlayPage = 1;
             e.lengthEditMode = 0;
         },
         [&](TarnPanelFixture& f) {
             EXPECT_EQ(e.lengthEditMode, 1);
             EXPECT_EQ(f.panel->getLengthMode(), 1);
             EXPECT_EQ(e.followPlayPage, 0);
         }},
        {"flam edit", "button_trigger", {}, [&](auto&) { e.flamEditMode = 0; },
         [&](auto&) { EXPECT_EQ(e.flamEditMode, 1); }},
        {"HPF on", "button_hpf", {}, [&](auto&) {},
         [&](TarnPanelFixture& f) {
             // HPF and FX on each set one host value, 32 and 29, to 1 and notify only that index.
             EXPECT_EQ(f.host(32), 1.0f);
             EXPECT_EQ(f.notifications.changed, std::vector<int>{32});
         }},
        {"FX on", "button_fx_on", {}, [&](auto&) {},
         [&](TarnPanelFixture& f) {
             EXPECT_EQ(f.host(29), 1.0f);
             EXPECT_EQ(f.notifications.changed, std::vector<int>{29});
         }},
        {"scroll", "button_scroll", {}, [&](auto&) { e.followPlayPage = 0; },
         [&](auto&) { EXPECT_EQ(e.followPlayPage, 1); }},
        {"page left stops at 1-16", "button_scroll_left", {}, [&](auto&) { e.stepPageOffset = 0; },
         [&](auto&) { EXPECT_EQ(e.stepPageOffset, 0); }},
        {"page left", "button_scroll_left", {}, [&](auto&) { e.stepPageOffset = 16; },
         [&](auto&) { EXPECT_EQ(e.stepPageOffset, 0); }},
        {"page right", "button_scroll_right", {}, [&](auto&) { e.stepPageOffset = 0; },
         [&](auto&) { EXPECT_EQ(e.stepPageOffset, 16); }},
        {"page right stops at 17-32", "button_scroll_right", {}, [&](auto&) { e.stepPageOffset = 16; },
         [&](auto&) { EXPECT_EQ(e.stepPageOffset, 16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(*this);
        // Cleared after before() and just before the click, so only the click's notifications are
        // counted.
        notifications.changed.clear();
        click(c.key, c.modifiers);
        c.check(*this);
    }

    // Clicked again, the switches follow their toggle state back to off.
    click("button_hpf");
    // The fixture's click flips the toggle state before buttonClicked, so this second HPF press
    // reports off and the value falls to 0.
    EXPECT_EQ(host(32), 0.0f);
    click("button_length");
    EXPECT_EQ(engine.lengthEditMode, 0);
    EXPECT_EQ(panel->getLengthMode(), 0);
}

TEST_F(TarnPanelFixture, StepKeysPressTheStepsOfThePage)
{
    // With write on and the snare row being edited, key n at page offset p sets step p + n - 1.
    // For example, at offset 16, key 01 sets step 16.
    engine.patternWrite = 1;
    engine.editPart = kqv::SD;
    for (int page : {0, 16}) {
        engine.stepPageOffset = page;
        engine.getCurrentPattern().clearSteps();
        for (int n = 1; n <= 16; ++n)
            click("button_step" + juce::String(n).paddedLeft('0', 2));
        // Only the 16 steps of the current page must be 1; s / 16 == page / 16 picks them, so
        // offset 16 selects steps 16 to 31.
        for (int s = 0; s < 32; ++s)
            EXPECT_EQ(engine.getCurrentPattern().steps[s].rows[kqv::SD], s / 16 == page / 16 ? 1 : 0)
                << "page " << page << " step " << s;
    }
}

TEST_F(TarnPanelFixture, KeysWithoutAFunctionOnlySelectThePatternAgain)
{
    // nextPattern 30 marks a queued change, and each of these keys must set it back to the current
    // pattern 9.
    engine.currentPattern = 9;
    engine.nextPattern = 30;
    for (const char* key : {"button_song", "button_save", "button_copy", "button_erase", "button_dump"}) {
        SCOPED_TRACE(key);
        engine.nextPattern = 30;
        // A heap copy of every pattern, compared byte for byte after the click.
        const auto patterns = std::make_unique<kqv::Pattern[]>(kqv::kPatternCount);
        std::memcpy(patterns.get(), engine.patterns, sizeof engine.patterns);
        notifications.changed.clear();
        click(key);
        EXPECT_EQ(std::memcmp(patterns.get(), engine.patterns, sizeof engine.patterns), 0);
        EXPECT_EQ(engine.nextPattern, 9);
        EXPECT_EQ(engine.currentPattern, 9);
        EXPECT_TRUE(notifications.changed.empty()) << "stored values are applied without telling the host";
    }
}

TEST_F(TarnPanelFixture, WithoutAProcessorNothingActs)
{
    // The panel loses its processor while the fixture's processor and engine stay alive to be
    // checked.
    panel->processor = nullptr;
    engine.getCurrentPattern().steps[0].rows[1] = 1;
    std::vector<float> hostBefore;
    for (int p = 0; p < 278; ++p)
        hostBefore.push_back(host(p));
    const auto patterns = std::make_unique<kqv::Pattern[]>(kqv::kPatternCount);
    std::memcpy(patterns.get(), engine.patterns, sizeof engine.patterns);
    const double tempo = processor->tempo;
    const int write = engine.patternWrite;
    trace.lines.clear();

    // Every button gets a Shift click and a plain click. Each click, like each of the 37 knob
    // moves, adds one trace line, counted below.
    int clicks = 0;
    for (int i = 0; i < panel->getNumControls(); ++i) {
        auto* c = panel->getControl(i);
        if (auto* knob = dynamic_cast<juce::Slider*>(c))
            knob->setValue(knob->getMaximum() * 0.5, juce::sendNotificationSync);
        if (dynamic_cast<juce::Button*>(c) != nullptr) {
            click(c->getName(), kShift);
            click(c->getName());
            clicks += 2;
        }
    }
    // Right-button clicks on the 12 part keys also cover the live-hit path.
    for (const char* key : kPartKeys)
        click(key, kRightButton);

    for (int p = 0; p < 278; ++p)
        EXPECT_EQ(host(p), hostBefore[size_t(p)]) << p;
    EXPECT_TRUE(notifications.changed.empty());
    EXPECT_EQ(std::memcmp(patterns.get(), engine.patterns, sizeof engine.patterns), 0);
    EXPECT_EQ(processor->tempo, tempo);
    EXPECT_FALSE(processor->running);
    EXPECT_EQ(engine.patternWrite, write);
    for (int k = 0; k < kqv::kPartCount; ++k)
        EXPECT_EQ(engine.partSelected[k] + engine.soloMuted[k] + engine.soloed[k], 0);
    // Even the panel's own mode switches stay off, so without a processor the clicks change
    // nothing in the panel either.
    EXPECT_EQ(panel->getDataMode() + panel->getMuteMode() + panel->getSoloMode() + panel->getFxSendMode() +
                  panel->getTapMode() + panel->getLengthMode(),
              0);
    // Only the trace lines: one per knob move and one per click.
    EXPECT_EQ(trace.lines.size(), size_t(37 + clicks + 12));
}

TEST_F(TarnPanelFixture, DraggingThePanelMovesIt)
{
    panel->setTopLeftPosition(40, 50);
    // Mouse-down is at (100, 100) with the panel at (40, 50). The drag to (130, 90) is an offset
    // of (30, -10), which moves the panel to (70, 40) with its size unchanged.
    panel->mouseDown(mouseAt(*panel, {100, 100}, {100, 100}));
    // The trace is cleared after mouse-down, so only the drag's line is compared.
    trace.lines.clear();
    panel->mouseDrag(mouseAt(*panel, {130, 90}, {100, 100}));
    EXPECT_EQ(panel->getPosition(), juce::Point<int>(70, 40));
    EXPECT_EQ(panel->getWidth(), 1000);
    EXPECT_EQ(panel->getHeight(), 661);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"mouseDrag bounds=30,-10\n"});
}
