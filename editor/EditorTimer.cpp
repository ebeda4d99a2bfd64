// The editor's 50 ms tick, in this order: the last-touched parameter's value
// text in the floating label under the control the mouse is over, and its
// fade; the front panel's refresh; the text screen; the MIDI map flag; a
// held rocker's repeat; the status line (StatusLine.cpp). The label is only
// touched when the parameter or its value changes, and then faded. The
// repaints the tick asks of the panel's controls and the status line go
// through the panel's repaint budget (RepaintBudget.h).

#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "synth/EditCommand.h"

#include <cmath>

namespace {

constexpr int kLabelHeight = 16;
constexpr int kLabelMinimumWidth = 32;
constexpr int kLabelShownTicks = 10; // fully visible, then fading over as many
constexpr float kLabelFadePerTick = 0.05f;

} // namespace

using namespace kqv::command;

void PluginEditor::timerCallback()
{
    if (frontPanel != nullptr)
        frontPanel->repaints.beginTick();
    showParameterLabel();
    fadeParameterLabel();
    if (frontPanel != nullptr)
        frontPanel->refreshFromProcessor();
    textScreen.repaintWhileCounting();
    pluginProcessor->midiMapChanged = false;
    repeatHeldRocker();
    stepStatus();
    ++tickCount;
    if (frontPanel != nullptr)
        frontPanel->repaints.endTick();
}

// A new last-touched parameter or a new value of it shows its text just
// below the control under the mouse, shifted left by a quarter of its
// width. Without a named control of this window under the mouse the change
// is only remembered.
void PluginEditor::showParameterLabel()
{
    if (pluginProcessor->engine == nullptr)
        return;
    const int i = pluginProcessor->engine->lastTouchedParameter;
    if (i < 0 || i >= kqv::kEngineParameterCount)
        return;
    float x = 0.0f;
    char text[64] = {};
    pluginProcessor->readEngine([i, &x, &text](const kqv::Synth808& engine) {
        x = engine.getEffectiveParameter(i);
        engine.getParameterText(i, x, text);
    });
    const bool sameValue = x == lastShownValue || (std::isnan(x) && std::isnan(lastShownValue));
    if (!sameValue || i != lastShownParameter) {
        juce::Component* c = componentUnderMouse ? componentUnderMouse()
                                                 : juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        if (c != nullptr && c->getName().isNotEmpty() && isParentOf(c)) {
            const juce::String t = juce::String::fromUTF8(text);
            versionLabel.setText(t, juce::dontSendNotification);
            versionLabel.setInterceptsMouseClicks(false, false);
            const float textWidth = versionLabel.getFont().getStringWidthFloat(t);
            const int w = juce::jmax(kLabelMinimumWidth, int(std::ceil(textWidth)));
            versionLabel.setVisible(true);
            versionLabel.setAlpha(1.0f);
            if (versionLabel.getJustificationType() != juce::Justification::centred)
                versionLabel.setJustificationType(juce::Justification::centred);
            lastLabelChangeTick = tickCount;
            const auto area = getLocalArea(c->getParentComponent(), c->getBounds());
            versionLabel.setBounds(area.getX() - w / 4, area.getBottom(), w, kLabelHeight);
        }
    }
    lastShownParameter = i;
    lastShownValue = x;
}

// Ten ticks after the label was filled it fades, to nothing ten ticks later;
// then it is left alone.
void PluginEditor::fadeParameterLabel()
{
    const juce::int64 age = juce::int64(tickCount) - lastLabelChangeTick;
    if (age > kLabelShownTicks && age <= 2 * kLabelShownTicks)
        versionLabel.setAlpha(juce::jmax(0.0f, 1.0f - float(age) * kLabelFadePerTick));
}

// A rocker held past its first ten ticks repeats its step on every tick.
void PluginEditor::repeatHeldRocker()
{
    if (--repeatCountdown >= 0)
        return;
    if (pluginProcessor->engine == nullptr || repeatCommand < 1 || repeatCommand > 6) {
        repeatCountdown = juce::jmax(repeatCountdown, -1); // keeps falling, never wraps
        return;
    }
    switch (repeatCommand) {
    case 1: pluginProcessor->runCommand(kLengthDown); break;
    case 2: pluginProcessor->runCommand(kLengthUp); break;
    case 3: stepPattern(kPatternDown); break;
    case 4: stepPattern(kPatternUp); break;
    case 5: stepTempo(-1.0); break;
    case 6: stepTempo(1.0); break;
    default: break;
    }
    repeatCountdown = 0;
}
