// The one-line status display. A fresh editor shows "Hello World" until its
// second tick, then the start banner for 75 ticks, keeps it 5 more, and from
// then on the status line. A message with a hold (a control's parameter
// text) stays for its ticks, from any state, and then the status line
// returns. A failure (a file action that failed) stays until the user has
// touched a control and 10 s have passed, whichever comes later; meanwhile
// other held messages do not replace it. The display is only touched when
// its text changes.
//
//   statusMode  per tick
//   10          hold 75, go to 11 (shows nothing yet)
//   11          the banner; after the hold, 12 with hold 5
//   12, 100     count down; then 0
//   101         count down; then 0 once a control was touched
//   0           the status line

#include "editor/PluginEditor.h"

#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBannerTicks = 75;
constexpr int kPauseTicks = 5;
constexpr int kHeldMode = 100;
constexpr int kFailureMode = 101;
constexpr int kFailureTicks = 200; // 10 s

} // namespace

void PluginEditor::showStatusMessage(const juce::String& text, int holdTicks)
{
    if (statusMode == kFailureMode && holdTicks > 0)
        return;
    if (patchDisplay != nullptr && patchDisplay->getText() != text) {
        patchDisplay->setText(text);
        patchDisplay->repaint();
    }
    if (holdTicks > 0) {
        statusHold = holdTicks;
        statusMode = kHeldMode;
    }
}

void PluginEditor::showFailureMessage(const juce::String& text)
{
    if (text.isEmpty())
        return;
    statusMode = 0;
    showStatusMessage(text, kFailureTicks);
    statusMode = kFailureMode;
    controlTouchedSinceFailure = false;
}

void PluginEditor::clearStatusHold()
{
    statusHold = 0;
    controlTouchedSinceFailure = true;
}

void PluginEditor::stepStatus()
{
    switch (statusMode) {
    case 0:
        showStatusMessage(statusLineText(*pluginProcessor, tickCount), 0);
        break;
    case 10:
        statusHold = kBannerTicks;
        statusMode = 11;
        break;
    case 11:
        showStatusMessage(kBannerText, 0);
        if (--statusHold <= 0) {
            statusMode = 12;
            statusHold = kPauseTicks;
        }
        break;
    case 12:
    case kHeldMode:
        if (--statusHold <= 0)
            statusMode = 0;
        break;
    case kFailureMode:
        if (statusHold > 0)
            --statusHold;
        if (statusHold <= 0 && controlTouchedSinceFailure)
            statusMode = 0;
        break;
    default:
        break;
    }
}

// "120 BPM | Pattern | Host Sync", with " | M" while MIDI output is on; the
// tempo truncated, three wide. Before any parameter was touched: "Touch a
// parameter". While MIDI learn is on: "Midi Learn: CC #20 -> BD level" (the
// lowest controller bound to the last-touched parameter, or N/A), its colon
// lit for 3 ticks of every 8.
juce::String PluginEditor::statusLineText(const PluginProcessor& processor, int tickCount)
{
    const int i = processor.engine != nullptr ? processor.engine->lastTouchedParameter : -1;
    if (processor.midiLearn == 0 && i >= 0) {
        const double shownTempo = processor.tempo;
        const double tempo = std::isfinite(shownTempo) ? std::clamp(shownTempo, -999.0, 9999.0) : 0.0;
        juce::String line = juce::String::formatted("%3d BPM | ", int(tempo));
        line << (processor.midiMode != 0 ? "Note" : "Pattern") << " | "
             << (processor.syncMode != 0 ? "Host Sync" : "Midi Trigger");
        if (processor.midiOutput != 0)
            line << " | M";
        return line;
    }
    if (i < 0)
        return "Touch a parameter";
    const int controller = processor.controllerOfParameter(i);
    const juce::String cc = controller >= 0 ? juce::String::formatted("CC #%2d", controller) : juce::String("N/A");
    const juce::String name = kqv::getHostParameterName(processor, i);
    const bool colon = tickCount % 8 >= 0 && tickCount % 8 <= 2;
    return juce::String(colon ? "Midi Learn: " : "Midi Learn  ") + cc + " -> " + name;
}
