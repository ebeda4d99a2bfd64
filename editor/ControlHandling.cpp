// What a skin control's report does. The editor tells controls apart by
// component name and runs, for every report, these stages in order (a stage
// whose control or condition does not match is skipped):
//   1 start/stop, tempo digits, sync and MIDI mode, the MIDI lamp
//   2 every control-name table row of that name: its parameter
//   3 the rockers, which also arm hold-to-repeat
//   4 "Menu": all eleven mutes on, or all off
//   5 output selects (mutes), 6 FX sends
//   7 step buttons
//   8 part selection (not with the right button or Ctrl), then the current
//     pattern selected again; 9 part hits with the right button or Shift
//   10 trigger controls
//   11 clear (write switch, or with Shift clear in write mode), the menus,
//      the tempo knob
//   12 instrument selectors: part menu, or the sample chooser with the
//      right button
//   13 sequencer controls: page, pattern, length, shuffle, flam, scale
//   14 the last-touched parameter's text on the status line (not while
//      MIDI learn is on)
// "Pressed" means the value is exactly 1. Tempo from any control is held to
// 1..999 BPM. Modifiers are those the framework recorded last.

#include "editor/PluginEditor.h"

#include "processor/parameters/ControlBindings.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "processor/state/StateValueBounds.h"
#include "synth/EditCommand.h"

#include "util/Trace.h"

#include <algorithm>
#include <cstring>

using namespace kqv::command;

namespace {

constexpr int kFirstFxSend = 59;      // kBDfx
constexpr int kFirstMute = 70;        // kBDmute
constexpr int kRepeatDelayTicks = 10; // before a held rocker repeats

// Row prefixes of the part selectors and triggers, PartId 0..12.
const char* const kRowPrefixes[kqv::kRowCount] = {"AC", "BD", "SD", "LT", "MT", "HT", "RS",
                                                   "CP", "CB", "CY", "OH", "CH", "PCF"};

// n when `name` is prefix followed by n in 1..count (two digits with
// twoDigits: "STEPBUTTON01"), else 0.
int numberedControl(const juce::String& name, const char* prefix, int count, bool twoDigits)
{
    if (!name.startsWith(prefix))
        return 0;
    const juce::String rest = name.substring(int(std::strlen(prefix)));
    if (rest.isEmpty() || !rest.containsOnly("0123456789") || rest.length() > 2)
        return 0;
    const int n = rest.getIntValue();
    const juce::String canonical = twoDigits ? juce::String(n).paddedLeft('0', 2) : juce::String(n);
    return n >= 1 && n <= count && rest == canonical ? n : 0;
}

// The row 0..12 of "ACSELECT".."PCFSELECT" (suffix "SELECT") or of the
// triggers (suffix "TRIGGER"); -1 for other names.
int rowControl(const juce::String& name, const char* suffix)
{
    if (!name.endsWith(suffix))
        return -1;
    const juce::String prefix = name.dropLastCharacters(int(std::strlen(suffix)));
    for (int row = 0; row < kqv::kRowCount; ++row)
        if (prefix == kRowPrefixes[row])
            return row;
    return -1;
}

// v truncated toward zero, held to lo..hi first (not-a-number as lo).
int truncated(double v, int lo, int hi)
{
    if (!(v == v))
        return lo;
    return int(std::clamp(v, double(lo), double(hi)));
}

} // namespace

void PluginEditor::setParameter(int index, float value)
{
    pluginProcessor->setParameterFromEditor(index, value);
}

void PluginEditor::refreshPanel()
{
    if (frontPanel != nullptr)
        frontPanel->refreshFromProcessor();
}

void PluginEditor::stepTempo(double change)
{
    pluginProcessor->tempo = kqv::boundTempo(pluginProcessor->tempo + change);
}

// The previous or next pattern, its stored values applied, in one step.
void PluginEditor::stepPattern(int command)
{
    PluginProcessor& processor = *pluginProcessor;
    processor.editEngine([&processor, command](kqv::Synth808& engine) {
        engine.handleCommand(command, -1);
        processor.selectPattern(engine.currentPattern);
    });
}

void PluginEditor::sliderValueChanged(juce::Slider* slider)
{
    controlTouchedSinceFailure = true;
    if (pluginProcessor->engine == nullptr)
        return;
    PluginProcessor& processor = *pluginProcessor;
    const juce::String name = slider->getName();
    const double value = slider->getValue();
    const float v = float(value);
    const bool pressed = value == 1.0;
    const auto modifiers = juce::ModifierKeys::currentModifiers;
    const bool right = modifiers.isRightButtonDown();
    const bool shift = modifiers.isShiftDown();
    const bool ctrl = modifiers.isCtrlDown();

    handleTransportAndModes(name, v);
    kqv::forEachControlBinding(name, [&](const kqv::ControlBinding& row) { setParameter(row.parameterIndex, v); });
    handleRockers(name, v);
    if (name == "Menu")
        handleAllMutes();
    if (const int n = numberedControl(name, "OUTPUTSELECT", kqv::kPartCount, false))
        setParameter(kFirstMute - 1 + n, v);
    if (const int n = numberedControl(name, "FXBUTTON", kqv::kPartCount, false))
        setParameter(kFirstFxSend - 1 + n, v);
    if (const int n = numberedControl(name, "STEPBUTTON", 16, true); n != 0 && pressed) {
        processor.runCommand(kFirstStepButton + n - 1);
        refreshPanel();
    }

    const int selector = rowControl(name, "SELECT");
    if (!right && !ctrl) {
        if (pressed && selector >= 0) {
            processor.runCommand(kFirstSelectPart + selector);
            refreshPanel();
        }
        // Also after a step button chose a pattern: its stored values apply.
        processor.reselectCurrentPattern();
    }
    if ((right || shift) && pressed && selector >= 0) {
        processor.runCommand(kFirstLiveHit + selector);
        refreshPanel();
    }
    if (const int row = rowControl(name, "TRIGGER"); row >= 0 && pressed) {
        processor.runCommand(kFirstLiveHit + row);
        refreshPanel();
    }

    handleClearMenusAndTempo(name, pressed, shift, value);
    if (const int n = numberedControl(name, "INSSELECT", kqv::kPartCount, false)) {
        if (right)
            chooseSample(n - 1);
        else if (v > 0.0f)
            showPartMenu(n - 1, false);
    }
    handleSequencerControls(name, pressed, v);

    const int touched = processor.engine->lastTouchedParameter;
    if (processor.midiLearn == 0 && touched >= 0)
        showStatusMessage(processor.getParameterDisplayText(touched), 50);
}

// Start/stop toggles the sequencer and the latch; starting puts the engine
// at the first step and clears the delay records.
void PluginEditor::handleTransportAndModes(const juce::String& name, float v)
{
    PluginProcessor& p = *pluginProcessor;
    if (v > 0.0f && name == "STARTSTOPBUTTON") {
        // One step between two blocks: the audio block also starts and stops
        // the sequencer (host transport, the latch), and reads the position.
        const bool starting = p.editEngine([&p](kqv::Synth808& engine) {
            p.setRunning(!p.running);
            p.startStopLatch = !p.startStopLatch;
            if (p.startStopLatch) {
                engine.stepPhase = 0.0;
                engine.currentStep = 0;
                engine.stepSampleCounter = -1;
            }
            return p.startStopLatch.load();
        });
        // The delay records, which no block renders, are cleared outside it.
        if (starting) {
            for (auto& line : p.delayLines)
                if (line != nullptr)
                    line->clear();
            for (auto& buffer : p.echoBuffers)
                if (buffer != nullptr)
                    buffer->clear();
        }
    } else if (name == "TEMPODIGITS") {
        kqv::trace("tempodigits=%f\n", double(v));
        p.tempo = kqv::boundTempo(double(v));
    } else if (name == "SYNCSWITCH") {
        p.syncMode = truncated(v, -1000, 1000);
    } else if (name == "MODESWITCH") {
        p.midiMode = truncated(v, -1000, 1000);
    } else if (name == "MIDILED") {
        p.editEngine([](kqv::Synth808& engine) { engine.stopKitPlayers(); });
    }
}

// Position 2 (left or bottom) steps down, 0 (right or top) steps up, 1 is
// rest and ends the repeats.
void PluginEditor::handleRockers(const juce::String& name, float v)
{
    PluginProcessor& processor = *pluginProcessor;
    const bool steps = name == "STEPSROCKER";
    const bool pattern = name == "PATTERNROCKER";
    const bool tempo = name == "TEMPOROCKER";
    if (!steps && !pattern && !tempo)
        return;
    if (v == 1.0f) {
        repeatCommand = 0;
        return;
    }
    const bool down = v > 1.0f;
    if (steps) {
        processor.runCommand(down ? kLengthDown : kLengthUp);
        repeatCommand = down ? 1 : 2;
    } else if (pattern) {
        stepPattern(down ? kPatternDown : kPatternUp);
        repeatCommand = down ? 3 : 4;
    } else {
        stepTempo(down ? -1.0 : 1.0);
        repeatCommand = down ? 5 : 6;
    }
    repeatCountdown = kRepeatDelayTicks;
}

// Any part unmuted (a mute at 0): all eleven muted; else all unmuted.
void PluginEditor::handleAllMutes()
{
    bool anyUnmuted = false;
    for (int k = 0; k < kqv::kPartCount; ++k)
        anyUnmuted = anyUnmuted || kqv::getHostParameter(*pluginProcessor, kFirstMute + k) == 0.0f;
    for (int k = 0; k < kqv::kPartCount; ++k)
        setParameter(kFirstMute + k, anyUnmuted ? 1.0f : 0.0f);
}

void PluginEditor::handleClearMenusAndTempo(const juce::String& name, bool pressed, bool shift, double value)
{
    PluginProcessor& processor = *pluginProcessor;
    if (pressed && name == "CLEARBUTTON") {
        processor.editEngine([shift](kqv::Synth808& engine) {
            if (!shift)
                engine.handleCommand(kWriteSwitch, -1);
            else if (engine.patternWrite != 0)
                engine.handleCommand(kClearPattern, -1);
        });
        refreshPanel();
    } else if (pressed && name == "OPTIONMENU") {
        showOptionsMenu();
    } else if (pressed && name == "PATTERNMENU") {
        showPatternMenu();
    } else if (name == "TEMPOKNOB") {
        processor.tempo = kqv::boundTempo(value);
    }
}

void PluginEditor::handleSequencerControls(const juce::String& name, bool pressed, float v)
{
    PluginProcessor& processor = *pluginProcessor;
    if (name == "EDITSTEPS") {
        processor.runCommand(kPage);
    } else if (name == "PATTERNDIGITS") {
        processor.selectPattern(truncated(v, 0, kqv::kPatternCount - 1));
        refreshPanel();
        processor.updateHostDisplay();
        return;
    } else if (name == "STEPSDIGITS") {
        processor.runCommand(kSetLength, truncated(v, -1000, 1000));
    } else if (name == "SHUFFLEAMOUNT") {
        processor.runCommand(kSetShuffle, truncated(v * 127.0f, -1000, 1000));
    } else if (name == "FLAMAMOUNT") {
        processor.runCommand(kSetFlam, truncated(v * 127.0f, -1000, 1000));
    } else if (pressed && name == "SHUFFLEBUTTON") {
        processor.runCommand(kShuffleSwitch);
    } else if (pressed && name == "FLAMBUTTON") {
        processor.runCommand(kFlamEditSwitch);
    } else if (name == "PRESCALE" || name == "PRESCALEDISP") {
        processor.runCommand(kSetScale, truncated(3.0f - v, -1000, 1000));
    } else {
        return;
    }
    refreshPanel();
}

void PluginEditor::sliderDragStarted(juce::Slider* slider)
{
    if (const auto* row = kqv::findControlBinding(slider->getName()))
        kqv::beginHostParameterGesture(*pluginProcessor, row->parameterIndex);
}

void PluginEditor::sliderDragEnded(juce::Slider* slider)
{
    if (const auto* row = kqv::findControlBinding(slider->getName()))
        kqv::endHostParameterGesture(*pluginProcessor, row->parameterIndex);
}
