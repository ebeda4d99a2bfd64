// The editor's tick, one at a time: the status display from "Hello World"
// through the banner and its pause to the status line, held messages, the
// status line's forms, held rockers repeating, and the floating value label
// with its fade. An idle, stopped window repaints nothing but the blinking
// running-step lamp.

#include "tests/editor/support/EditorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using editortest::EditorFixture;
using editortest::RepaintCounter;

class Tick : public EditorFixture {
protected:
    void SetUp() override { open(); }
    // Past the banner and its pause: the status line shows.
    void pastBanner() { tick(81); }
};

TEST_F(Tick, StatusDisplayFromHelloWorldToTheStatusLine)
{
    // The constructor's own tick only arms the banner.
    struct Step {
        int ticks; // ticks before looking, counted from the last row
        const char* text;
        int mode;
    };
    const Step steps[] = {
        {0, "Hello World", 11},
        {1, "KQV1 1.6.1.3 PC 64-bit ", 11},
        {73, "KQV1 1.6.1.3 PC 64-bit ", 11},
        {1, "KQV1 1.6.1.3 PC 64-bit ", 12}, // 75 banner ticks
        {5, "KQV1 1.6.1.3 PC 64-bit ", 0},  // 5 ticks of pause
        {1, "Touch a parameter", 0},
    };
    for (const Step& s : steps) {
        tick(s.ticks);
        EXPECT_EQ(status(), s.text) << editor->tickCount;
        EXPECT_EQ(editor->statusMode, s.mode) << editor->tickCount;
    }
}

TEST_F(Tick, HeldMessagesEndTheBannerAndReturnToTheStatusLine)
{
    tick(10);
    editor->showStatusMessage("BD level: 40%", 50);
    engine().lastTouchedParameter = 6;
    tick(49);
    EXPECT_EQ(status(), "BD level: 40%");
    tick(1);
    EXPECT_EQ(editor->statusMode, 0);
    tick(1);
    EXPECT_EQ(status(), "120 BPM | Pattern | Host Sync");

    // Cleared, as by a Shift-click on the status line: gone at the next tick.
    editor->showStatusMessage("held", 50);
    tick(3);
    editor->patchDisplay->endStatusHold();
    tick(1);
    EXPECT_EQ(editor->statusMode, 0);
    tick(1);
    EXPECT_EQ(status(), "120 BPM | Pattern | Host Sync");
}

// A failure stays until the user has touched a control and 10 s (200
// ticks) have passed, whichever comes later; a control's value text does
// not replace it meanwhile.
TEST_F(Tick, AFailureStaysUntilAControlWasTouchedAndTenSecondsPassed)
{
    pastBanner();
    engine().lastTouchedParameter = 6;
    const auto touchAControl = [this] {
        juce::Slider knob;
        knob.setName("BDLEVEL");
        knob.setRange(0.0, 1.0, 0.0);
        knob.setValue(0.4, juce::dontSendNotification);
        editor->sliderValueChanged(&knob);
    };
    const char* failure = "Could not save Groove.kqv: disk full";

    // Touched after 2 s: gone after 10 s.
    editor->showFailureMessage(failure);
    tick(40);
    touchAControl();
    EXPECT_EQ(status(), failure);
    tick(159);
    EXPECT_EQ(status(), failure);
    tick(2);
    EXPECT_EQ(status(), "120 BPM | Pattern | Host Sync");

    // Not touched: still there after a minute; gone at the tick after a touch.
    editor->showFailureMessage(failure);
    tick(1200);
    EXPECT_EQ(status(), failure);
    touchAControl();
    EXPECT_EQ(status(), failure);
    tick(2);
    EXPECT_EQ(status(), "120 BPM | Pattern | Host Sync");
}

TEST_F(Tick, StatusLineForms)
{
    struct Case {
        double tempo;
        int midiMode, syncMode, midiOutput, midiLearn, touched, boundController, tickCount;
        const char* line;
    };
    const Case cases[] = {
        {120.0, 0, 1, 0, 0, 6, -1, 0, "120 BPM | Pattern | Host Sync"},
        {99.9, 0, 1, 0, 0, 6, -1, 0, " 99 BPM | Pattern | Host Sync"},
        {120.0, 1, 0, 1, 0, 6, -1, 0, "120 BPM | Note | Midi Trigger | M"},
        {999.0, 2, 5, 0, 0, 0, -1, 0, "999 BPM | Note | Host Sync"},
        {120.0, 0, 1, 0, 0, -1, -1, 0, "Touch a parameter"},
        {120.0, 0, 1, 0, 1, -1, -1, 0, "Touch a parameter"},
        {120.0, 0, 1, 0, 1, 6, 20, 0, "Midi Learn: CC #20 -> BD level"},
        {120.0, 0, 1, 0, 1, 6, 20, 2, "Midi Learn: CC #20 -> BD level"},
        {120.0, 0, 1, 0, 1, 6, 20, 3, "Midi Learn  CC #20 -> BD level"},
        {120.0, 0, 1, 0, 1, 6, 20, 7, "Midi Learn  CC #20 -> BD level"},
        {120.0, 0, 1, 0, 1, 6, 20, 8, "Midi Learn: CC #20 -> BD level"},
        {120.0, 0, 1, 0, 1, 6, 5, 0, "Midi Learn: CC # 5 -> BD level"},
        {120.0, 0, 1, 0, 1, 6, -1, 0, "Midi Learn: N/A -> BD level"},
    };
    for (const Case& c : cases) {
        processor->tempo = c.tempo;
        processor->midiMode = c.midiMode;
        processor->syncMode = c.syncMode;
        processor->midiOutput = c.midiOutput;
        processor->midiLearn = c.midiLearn;
        engine().lastTouchedParameter = c.touched;
        processor->resetMidiMaps();
        if (c.boundController >= 0) {
            processor->midiControllerMap[c.boundController] = 6;
            processor->midiControllerMap[90] = 6; // a higher one is not shown
        }
        EXPECT_EQ(PluginEditor::statusLineText(*processor, c.tickCount), c.line) << c.line;
    }
}

TEST_F(Tick, MidiLearnLineBlinksTickByTick)
{
    pastBanner();
    processor->midiLearn = 1;
    engine().lastTouchedParameter = 6;
    processor->midiControllerMap[20] = 6;
    for (int i = 0; i < 16; ++i) {
        const int count = editor->tickCount;
        tick();
        EXPECT_EQ(status(), juce::String(count % 8 <= 2 ? "Midi Learn: " : "Midi Learn  ") + "CC #20 -> BD level")
            << count;
    }
}

// A rocker held down steps at once, then from the 11th tick on every tick,
// until it returns to rest.
TEST_F(Tick, HeldRockerRepeats)
{
    struct Case {
        const char* rocker;
        double position;
        std::function<int(PluginEditor&, PluginProcessor&)> read;
        int start, afterPress, afterTick10, afterTick11, afterTick14;
    };
    auto length = [](PluginEditor&, PluginProcessor& p) { return int(p.engine->getCurrentPattern().length); };
    auto pattern = [](PluginEditor&, PluginProcessor& p) { return p.engine->currentPattern; };
    auto tempo = [](PluginEditor&, PluginProcessor& p) { return int(p.tempo); };
    const Case cases[] = {
        {"STEPSROCKER", 2, length, 30, 29, 29, 28, 25},
        {"STEPSROCKER", 0, length, 10, 11, 11, 12, 15},
        {"PATTERNROCKER", 2, pattern, 5, 4, 4, 3, 0},
        {"PATTERNROCKER", 0, pattern, 5, 6, 6, 7, 10},
        {"TEMPOROCKER", 2, tempo, 120, 119, 119, 118, 115},
        {"TEMPOROCKER", 0, tempo, 998, 999, 999, 999, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rocker) + " " + std::to_string(c.position));
        engine().selectPattern(c.rocker == std::string("PATTERNROCKER") ? c.start : 0);
        engine().getCurrentPattern().length = int8_t(c.rocker == std::string("STEPSROCKER") ? c.start : 16);
        processor->tempo = c.rocker == std::string("TEMPOROCKER") ? c.start : 120;
        juce::Slider rocker;
        rocker.setName(c.rocker);
        rocker.setRange(0.0, 2.0, 0.0);
        rocker.setValue(c.position, juce::dontSendNotification);
        editor->sliderValueChanged(&rocker);
        EXPECT_EQ(c.read(*editor, *processor), c.afterPress);
        tick(10);
        EXPECT_EQ(c.read(*editor, *processor), c.afterTick10);
        tick(1);
        EXPECT_EQ(c.read(*editor, *processor), c.afterTick11);
        tick(3);
        EXPECT_EQ(c.read(*editor, *processor), c.afterTick14);
        rocker.setValue(1.0, juce::dontSendNotification);
        editor->sliderValueChanged(&rocker);
        tick(5);
        EXPECT_EQ(c.read(*editor, *processor), c.afterTick14);
    }
}

// The label shows the last-touched parameter's text under the named
// control the mouse is over, stays 10 ticks, then fades over 10.
TEST_F(Tick, ValueLabelUnderTheControlAndItsFade)
{
    juce::Component* under = editor->frontPanel->findControl("BDLEVEL");
    ASSERT_NE(under, nullptr);
    editor->componentUnderMouse = [&] { return under; };
    tick(30); // the version text has faded meanwhile
    EXPECT_EQ(editor->versionLabel.getAlpha(), 0.0f);

    engine().setParameterAndRemember(6, 0.4f);
    tick();
    char text[64] = {};
    engine().getParameterText(6, 0.4f, text);
    const juce::String expected = juce::String::fromUTF8(text);
    auto& label = editor->versionLabel;
    EXPECT_EQ(label.getText(), expected);
    const int w = juce::jmax(32, int(std::ceil(label.getFont().getStringWidthFloat(expected))));
    EXPECT_EQ(label.getBounds(),
              juce::Rectangle<int>(under->getX() - w / 4, under->getBottom(), w, 16));
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);
    bool clicks = true, childClicks = true;
    label.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);

    // Alpha after each further tick: 10 fully visible, then 0.45 at the 11th
    // tick after the change, 0.05 at the 19th and nothing from the 20th on.
    struct Step {
        int ticks;
        float alpha;
    };
    const Step fade[] = {{10, 1.0f}, {1, 0.45f}, {8, 0.05f}, {1, 0.0f}, {5, 0.0f}};
    for (const Step& s : fade) {
        tick(s.ticks);
        EXPECT_NEAR(label.getAlpha(), s.alpha, 1.0f / 255.0f) << editor->tickCount;
    }

    // A change while the mouse is over nothing named is remembered, not
    // shown, and not shown later either.
    editor->componentUnderMouse = [&] { return editor->frontPanel.get(); };
    engine().setParameterAndRemember(6, 0.8f);
    tick();
    editor->componentUnderMouse = [&] { return under; };
    tick(3);
    EXPECT_EQ(label.getText(), expected);
    EXPECT_EQ(label.getAlpha(), 0.0f);

    // The value changing elsewhere (automation, MIDI) shows again.
    engine().setParameter(6, 0.1f);
    tick();
    EXPECT_EQ(label.getAlpha(), 1.0f);
    EXPECT_NE(label.getText(), expected);
}

// Stopped and untouched, a tick changes nothing on screen but the running
// step's lamp, which blinks on every refresh. The text screen, which is
// never on screen, is not asked to repaint either.
TEST_F(Tick, IdleStoppedWindowRepaintsOnlyTheRunningStepLamp)
{
    editor->setVisible(true);
    editor->textScreen.setVisible(true);
    pastBanner();
    tick(30);
    RepaintCounter window(*editor);
    RepaintCounter statusLine(*editor->patchDisplay);
    RepaintCounter label(editor->versionLabel);
    RepaintCounter textScreen(editor->textScreen);
    tick(20);
    EXPECT_TRUE(statusLine.areas().empty());
    EXPECT_TRUE(label.areas().empty());
    EXPECT_TRUE(textScreen.areas().empty());
    const auto lamp = editor->frontPanel->findControl("STEPLED01")->getBounds();
    EXPECT_EQ(window.areas().size(), 20u);
    for (const auto& area : window.areas())
        EXPECT_EQ(area, lamp);

    // With the running step on the other page no lamp is lit: nothing at
    // all is repainted, tick after tick.
    engine().stepPageOffset = 16;
    tick();
    const size_t before = window.areas().size();
    tick(20);
    EXPECT_EQ(window.areas().size(), before);
}

// Playing, the running step moves on, one step every three ticks: each
// tick repaints exactly the step lamps that went on or off, each within its
// own bounds, and nothing else.
TEST_F(Tick, ARunningStepRepaintsOnlyTheLampsThatChange)
{
    editor->setVisible(true);
    pastBanner();
    engine().samplesPerStep = 100.0;
    engine().stepSampleCounter = 0;
    std::vector<juce::Slider*> lamps;
    for (int k = 1; k <= 16; ++k)
        lamps.push_back(dynamic_cast<juce::Slider*>(
            editor->frontPanel->findControl("STEPLED" + juce::String(k).paddedLeft('0', 2))));
    RepaintCounter window(*editor);
    int changes = 0;
    for (int t = 0; t < 48; ++t) {
        SCOPED_TRACE(t);
        engine().currentStep = t / 3;
        std::vector<double> before;
        for (auto* lamp : lamps)
            before.push_back(lamp->getValue());
        const size_t seen = window.areas().size();
        tick();
        std::vector<juce::Rectangle<int>> changed;
        for (size_t k = 0; k < lamps.size(); ++k)
            if (lamps[k]->getValue() != before[k])
                changed.push_back(lamps[k]->getBounds());
        changes += int(changed.size());
        EXPECT_EQ(std::vector<juce::Rectangle<int>>(window.areas().begin() + std::ptrdiff_t(seen), window.areas().end()),
                  changed);
    }
    EXPECT_GE(changes, 32) << "every step's lamp lit and dark again";
}

} // namespace
