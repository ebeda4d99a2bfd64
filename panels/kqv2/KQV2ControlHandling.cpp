// What the KQV2 panel's controls do: knobs and switches write the engine's
// parameters (not the host's), transport and pattern controls write the
// processor's and the engine's fields or send edit commands, FX-send and
// mute keys toggle host parameters, and the menu keys open the editor's
// menus.

#include "panels/kqv2/KQV2Editor.h"

#include "editor/EditorMenus.h"
#include "panels/controls/buttons/CustomBitmapDisplay.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "processor/state/StateValueBounds.h"
#include "synth/EditCommand.h"
#include "util/Trace.h"

#include <algorithm>

using kqv2::ControlItem;
using kqv2::Role;

namespace {

constexpr int kFirstFxSend = 59;
constexpr int kFirstMute = 70;
constexpr int kPartCount = 11;

// v truncated toward zero and held to lo..hi; not-a-number gives lo.
int truncateInto(float v, int lo, int hi)
{
    if (!(v == v))
        return lo;
    return std::clamp(int(std::clamp(v, -1000.0f, 1000.0f)), lo, hi);
}

// Host parameters first .. first + 10 to `value`, telling the host of each.
void setAllParts(juce::AudioProcessor& processor, int first, float value)
{
    for (int k = 0; k < kPartCount; ++k)
        kqv::setHostParameterNotifyingHost(processor, first + k, value);
}

} // namespace

using namespace kqv::command;

void KQV2Editor::sliderValueChanged(juce::Slider* slider)
{
    kqv::trace("KQV2Editor::sliderValueChanged:%s value:%f\n", slider->getName().toRawUTF8(), slider->getValue());
    if (processor == nullptr || processor->engine == nullptr)
        return;
    const int row = indexOf(slider);
    if (row < 0)
        return;
    const ControlItem& item = getItem(row);
    const float v = float(slider->getValue());
    // Every case changes what the audio thread reads: all between two blocks.
    processor->editEngine([&](kqv::Synth808& engine) {
        switch (item.role) {
        case Role::tempoDigits:
            processor->tempo = kqv::boundTempo(double(v));
            break;
        case Role::syncMode:
            processor->syncMode = v > 0.5f ? 1 : 0;
            break;
        case Role::midiMode:
            processor->midiMode = v > 0.5f ? 1 : 0;
            break;
        case Role::editSteps:
            engine.handleCommand(kPage, -1);
            break;
        case Role::prescale:
            // The top of the slider is scale 0.
            engine.handleCommand(kSetScale, truncateInto(3.0f - v, -1000, 1000));
            break;
        case Role::engineParameter:
            engine.setParameter(item.index, v);
            engine.lastTouchedParameter = item.index;
            break;
        case Role::shuffleAmount:
            engine.getCurrentPattern().shuffle = int8_t(truncateInto(v * 127.0f, 0, 127));
            break;
        case Role::flamAmount:
            engine.getCurrentPattern().flam = int8_t(truncateInto(v * 127.0f, 0, 127));
            break;
        case Role::patternDigits:
            processor->selectPattern(truncateInto(float(double(v) - 1.0), -1, 1000));
            break;
        case Role::patternLength:
            engine.getCurrentPattern().length = int8_t(truncateInto(v, 1, 32));
            break;
        default:
            break;
        }
    });
}

void KQV2Editor::sliderDragStarted(juce::Slider* slider)
{
    kqv::trace("KQV2Editor::sliderDragStarted:%s value:%f\n", slider->getName().toRawUTF8(), slider->getValue());
    if (slider->getName() == "PATTERNLENGTH")
        lengthDragActive = true;
}

void KQV2Editor::sliderDragEnded(juce::Slider* slider)
{
    kqv::trace("KQV2Editor::sliderDragEnded:%s value:%f\n", slider->getName().toRawUTF8(), slider->getValue());
    if (slider->getName() == "PATTERNLENGTH")
        lengthDragActive = false;
}

void KQV2Editor::buttonClicked(juce::Button* button)
{
    kqv::trace("KQV2Editor::buttonClicked:%s value=%d state=%d\n", button->getName().toRawUTF8(),
               int(button->getState()), button->getToggleState() ? 1 : 0);
    if (processor == nullptr || processor->engine == nullptr)
        return;
    PluginProcessor& p = *processor;
    auto* menus = dynamic_cast<EditorMenus*>(processor->getActiveEditor());

    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    const bool shift = modifiers.isShiftDown();
    const bool modifierClick = modifiers.isRightButtonDown() || modifiers.isCtrlDown() || shift;
    const bool all = modifierClick && (shift || modifiers.isRightButtonDown());

    const int row = indexOf(button);
    if (row < 0)
        return;
    const ControlItem& item = getItem(row);

    // Part selectors: select the row for editing (auditioning it outside
    // write mode), or with a modifier hit it live, tapping it into a running
    // pattern in write mode.
    if (item.role == Role::partSelector)
        p.runCommand(modifierClick ? kFirstLiveHit + item.index : kFirstSelectPart + item.index);
    if (item.role == Role::muteButton)
        toggleMute(item.index, all);

    switch (item.role) {
    case Role::stepButton:
        p.editEngine([&](kqv::Synth808& engine) {
            engine.handleCommand(item.index, -1);
            if (engine.patternWrite == 0)
                p.applyStoredParameters(engine.currentPattern);
        });
        break;
    case Role::fxButton:
        toggleFxSend(item.index, all);
        break;
    case Role::patternStep: {
        p.editEngine([&](kqv::Synth808& engine) {
            const int next = std::clamp(engine.currentPattern + item.index, 0, kqv::kPatternCount - 1);
            engine.nextPattern = next;
            if (engine.switchPatternImmediately)
                engine.currentPattern = next;
            p.applyStoredParameters(engine.currentPattern);
        });
        stepRocker(item.role, item.index);
        break;
    }
    case Role::closeButton:
        setVisible(false);
        break;
    case Role::runStop:
        processor->setRunning(!processor->running);
        break;
    case Role::flamEdit:
        p.runCommand(kFlamEditSwitch);
        break;
    case Role::shuffleEnable:
        p.runCommand(kShuffleSwitch);
        break;
    case Role::patternWrite:
        // Shift clears the pattern, in write mode only.
        p.editEngine([shift](kqv::Synth808& engine) {
            if (!shift)
                engine.handleCommand(kWriteSwitch, -1);
            else if (engine.patternWrite != 0)
                engine.handleCommand(kClearPattern, -1);
        });
        break;
    case Role::patternMenu:
        if (menus != nullptr)
            menus->showPatternMenu();
        break;
    case Role::patchMenu:
        if (menus != nullptr)
            menus->showOptionsMenu();
        break;
    case Role::modelButton: {
        // Shift goes straight to the part's sample chooser. The first
        // selector shows the model chosen once the menu has closed.
        std::function<void()> closed;
        if (item.index == 0) {
            juce::Component::SafePointer<KQV2Editor> safe(this);
            closed = [safe] {
                if (auto* panel = safe.getComponent())
                    panel->refreshFromProcessor();
            };
        }
        if (menus != nullptr)
            menus->showPartMenu(item.index, shift, std::move(closed));
        break;
    }
    case Role::tempoStep:
        processor->tempo = kqv::boundTempo(processor->tempo + double(item.index));
        stepRocker(item.role, item.index);
        break;
    case Role::lengthStep:
        p.runCommand(item.index < 0 ? kLengthDown : kLengthUp);
        stepRocker(item.role, item.index);
        break;
    case Role::partSelector:
        // The PCF row's selector selects its row once more.
        if (item.index == kqv::PCFRow)
            p.runCommand(kFirstSelectPart + kqv::PCFRow);
        break;
    default:
        break;
    }
}

// The rocker beside an up/down pair shows its lower half pressed (0) or its
// upper half pressed (1) until the button is released.
void KQV2Editor::stepRocker(Role role, int direction)
{
    CustomBitmapDisplay* rocker = role == Role::patternStep ? patternRocker
                                  : role == Role::tempoStep ? tempoRocker
                                                            : lengthRocker;
    if (rocker != nullptr)
        rocker->setIndex(direction < 0 ? 0.0f : 1.0f);
}

// Without `all`, the part's send flips. With `all`, every send goes on when
// this part's is off, and off when it is on.
void KQV2Editor::toggleFxSend(int part, bool all)
{
    if (processor == nullptr)
        return;
    const int i = kFirstFxSend + std::clamp(part, 0, kPartCount - 1);
    const float v = kqv::getHostParameter(*processor, i);
    if (!all)
        kqv::setHostParameterNotifyingHost(*processor, i, 1.0f - v);
    else
        setAllParts(*processor, kFirstFxSend, v == 0.0f ? 1.0f : 0.0f);
}

// Without `all`, the part's mute flips. With `all`: when nothing is muted,
// or this part is muted, every other part is muted and this one unmuted;
// when others are muted but this part is not, everything is unmuted.
void KQV2Editor::toggleMute(int part, bool all)
{
    if (processor == nullptr)
        return;
    const int i = kFirstMute + std::clamp(part, 0, kPartCount - 1);
    const float v = kqv::getHostParameter(*processor, i);
    if (!all) {
        kqv::setHostParameterNotifyingHost(*processor, i, 1.0f - v);
        return;
    }
    int muted = 0;
    for (int k = 0; k < kPartCount; ++k)
        if (kqv::getHostParameter(*processor, kFirstMute + k) > 0.0f)
            ++muted;
    const bool soloThis = muted == 0 || v != 0.0f;
    setAllParts(*processor, kFirstMute, soloThis ? 1.0f : 0.0f);
    if (soloThis)
        kqv::setHostParameterNotifyingHost(*processor, i, 0.0f);
}
