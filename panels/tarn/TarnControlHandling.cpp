// What the Tarn panel's knobs and keys do. The data knob sets tempo,
// shuffle or flam by the data mode; three instrument knobs set their host
// parameters. A click on a key runs in two stages: first the part keys act
// by the mode the panel is in (FX send, mute, solo, live hit or select), and
// a plain click of any key selects the current pattern again; then each key
// has its own effect.

#include "panels/tarn/TarnEditor.h"

#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "processor/state/StateValueBounds.h"
#include "util/Trace.h"

#include <algorithm>

using tarn::ControlItem;
using tarn::Role;

namespace {

// Edit commands of the engine that the panel sends.
enum Command : int {
    kFlamEditSwitch = 35,
    kWriteSwitch = 38,
    kClearPattern = 41,
    kSelectRow = 16, // + row
    kHitRow = 63,    // + row
};

constexpr int kPageSize = 16;
constexpr double kDataKnobTempoRange = 300.0;

// v in 0..1 as a pattern byte 0..127 (truncated); not-a-number gives 0.
int8_t patternByte(float v)
{
    const float a = v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
    return int8_t(std::clamp(int(a * 127.0f), 0, 127));
}

int flipped(int flag)
{
    return flag != 0 ? 0 : 1;
}

} // namespace

void TarnEditor::sliderValueChanged(juce::Slider* slider)
{
    const float v = float(slider->getValue());
    kqv::trace("sliderValueChanged name:%s value:%f\n", slider->getName().toRawUTF8(), double(v));
    const ControlItem* item = itemOf(slider);
    if (processor == nullptr || processor->engine == nullptr || item == nullptr)
        return;
    switch (item->role) {
    case Role::dataKnob:
        if (dataMode == 0) {
            processor->tempo = kqv::boundTempo(double(v) * kDataKnobTempoRange);
        } else if (dataMode == 1) {
            processor->editEngine([v](kqv::Synth808& engine) {
                engine.getCurrentPattern().shuffle = patternByte(v);
                engine.getCurrentPattern().shuffleOn = 1;
            });
        } else if (dataMode == 3) {
            processor->editEngine([v](kqv::Synth808& engine) { engine.getCurrentPattern().flam = patternByte(v); });
        }
        break;
    case Role::hostKnob:
        kqv::setHostParameterNotifyingHost(*processor, item->index, v);
        break;
    default:
        break;
    }
}

void TarnEditor::buttonClicked(juce::Button* button)
{
    kqv::trace("buttonClicked name:%s toggleState:%d\n", button->getName().toRawUTF8(),
               button->getToggleState() ? 1 : 0);
    const ControlItem* item = itemOf(button);
    if (processor == nullptr || processor->engine == nullptr || item == nullptr)
        return;
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    const bool shift = modifiers.isShiftDown();
    partStage(*item, shift || modifiers.isCtrlDown() || modifiers.isRightButtonDown());
    buttonStage(*item, *button, shift);
}

// The first case that holds decides. In the FX-send, mute and solo cases a
// part key addresses its part's entry of the engine's per-part flags (BD 0
// to CH 10); the accent key has none there.
void TarnEditor::partStage(const ControlItem& item, bool modifierHeld)
{
    processor->editEngine([&](kqv::Synth808& engine) { partStage(engine, item, modifierHeld); });
}

void TarnEditor::partStage(kqv::Synth808& engine, const ControlItem& item, bool modifierHeld)
{
    const bool partKey = item.role == Role::partButton;
    const int row = std::clamp(item.index, 0, int(kqv::PCFRow));
    const int entry = row - 1;
    const bool hasEntry = partKey && entry >= 0 && entry < kqv::kPartCount;

    if (fxSendMode != 0) {
        if (hasEntry)
            engine.partSelected[entry] = flipped(engine.partSelected[entry]);
    } else if (muteMode != 0) {
        if (hasEntry) {
            engine.soloed[entry] = engine.soloMuted[entry];
            engine.soloMuted[entry] = flipped(engine.soloMuted[entry]);
        }
    } else if (soloMode != 0) {
        if (hasEntry)
            engine.setPartSolo(entry, flipped(engine.soloed[entry]));
    } else if (modifierHeld || tapMode != 0) {
        if (partKey)
            engine.handleCommand(kHitRow + row, -1);
    } else {
        if (partKey)
            engine.handleCommand(kSelectRow + row, -1);
        const int p = std::clamp(engine.currentPattern, 0, kqv::kPatternCount - 1);
        engine.nextPattern = p;
        if (engine.switchPatternImmediately)
            engine.currentPattern = p;
        processor->applyStoredParameters(engine.currentPattern);
    }
}

void TarnEditor::buttonStage(const ControlItem& item, const juce::Button& button, bool shiftHeld)
{
    const int toggled = button.getToggleState() ? 1 : 0;
    // The host hears of a switch outside the lock; every other key changes
    // what the audio thread reads, between two blocks.
    if (item.role == Role::hostSwitch)
        kqv::setHostParameterNotifyingHost(*processor, item.index, float(toggled));
    else
        processor->editEngine([&](kqv::Synth808& engine) { buttonStage(engine, item, toggled, shiftHeld); });
}

void TarnEditor::buttonStage(kqv::Synth808& engine, const ControlItem& item, int toggled, bool shiftHeld)
{
    switch (item.role) {
    case Role::stepMode:
        engine.patternWrite = 1;
        break;
    case Role::patternMode:
        engine.patternWrite = 0;
        break;
    case Role::write:
        // Shift clears the pattern, in write mode only.
        if (!shiftHeld)
            engine.handleCommand(kWriteSwitch, -1);
        else if (engine.patternWrite != 0)
            engine.handleCommand(kClearPattern, -1);
        break;
    case Role::stop:
        processor->running = false;
        if (engine.running != 0) {
            engine.stepPhase = 0.0;
            engine.samplesSinceStart = 0.0;
            engine.stepSampleCounter = 0;
            engine.currentStep = 0;
        }
        engine.running = 0;
        break;
    case Role::start:
        processor->setRunning(!processor->running);
        break;
    case Role::dataMode:
        dataMode = dataMode >= 3 ? 0 : dataMode + 1;
        break;
    case Role::length:
        lengthMode = toggled;
        engine.lengthEditMode = toggled;
        engine.followPlayPage = 0;
        break;
    case Role::flamEdit:
        engine.handleCommand(kFlamEditSwitch, -1);
        break;
    case Role::mute:
        muteMode = flipped(muteMode);
        if (muteMode != 0)
            soloMode = 0;
        break;
    case Role::solo:
        soloMode = flipped(soloMode);
        if (soloMode != 0)
            muteMode = 0;
        break;
    case Role::fxSend:
        fxSendMode = flipped(fxSendMode);
        break;
    case Role::tap:
        tapMode = flipped(tapMode);
        break;
    case Role::scroll:
        engine.followPlayPage = flipped(engine.followPlayPage);
        break;
    case Role::stepButton:
        engine.handleCommand(std::clamp(item.index, 0, kPageSize - 1), -1);
        break;
    case Role::scrollLeft:
        engine.stepPageOffset = std::clamp(engine.stepPageOffset - kPageSize, 0, kPageSize);
        break;
    case Role::scrollRight:
        engine.stepPageOffset = std::clamp(engine.stepPageOffset + kPageSize, 0, kPageSize);
        break;
    default:
        break;
    }
}
