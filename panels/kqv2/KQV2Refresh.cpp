// How the KQV2 panel shows the processor's and the engine's state, and how
// it takes sample files dropped on its instrument selectors.

#include "panels/kqv2/KQV2Editor.h"

#include "panels/controls/buttons/CustomMultiStateButton.h"
#include "panels/controls/buttons/CustomTextButton.h"
#include "processor/parameters/ControlBindings.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "util/Trace.h"

#include <cmath>
#include <cstring>
#include <memory>

using kqv2::Role;

namespace {

constexpr int kFirstSelect = 47;   // host parameters of the part models
constexpr int kFirstFxSend = 59;
constexpr int kFirstMute = 70;
constexpr float kSamplerModel = 0.1875f; // 3 / 16: the part's own sample player

void setToggle(juce::Component* control, bool on)
{
    if (auto* button = dynamic_cast<juce::Button*>(control))
        button->setToggleState(on, juce::dontSendNotification);
}

void setValue(juce::Component* control, double value)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(control))
        slider->setValue(value, juce::dontSendNotification);
}

bool pointInside(const juce::Component& c, int x, int y)
{
    return x >= c.getX() && y >= c.getY() && x < c.getX() + c.getWidth() && y < c.getY() + c.getHeight();
}

// A part's model label from its select value (0..1) times 16.
juce::String modelLabel(int t)
{
    switch (t) {
    case 0: return "808";
    case 1: return "909";
    case 2: return "606";
    case 3: return "PCM";
    case 5: return "505";
    case 7: return "707";
    case 8: return "727";
    default: return {};
    }
}

// The file name of a kit path without its folders and its extension: "PCM"
// when nothing is left. Folders end at '\' or '/'.
juce::String sampleName(const char* path, size_t size)
{
    const juce::String full = juce::String::fromUTF8(path, int(strnlen(path, size)));
    juce::String name = full.substring(std::max(full.lastIndexOfChar('\\'), full.lastIndexOfChar('/')) + 1);
    if (name.containsChar('.'))
        name = name.upToLastOccurrenceOf(".", false, false);
    return name.isEmpty() ? juce::String("PCM") : name;
}

// An int from a double, truncated toward zero, 0 when it is no number and
// held to the int range.
int truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(juce::jlimit(-1.0e9, 1.0e9, v));
}

} // namespace

void KQV2Editor::refreshFromProcessor()
{
    if (processor == nullptr || processor->engine == nullptr)
        return;
    auto shown = std::make_unique<kqv::EngineDisplay>();
    processor->readDisplay(*shown, true);
    const kqv::EngineDisplay& engine = *shown;
    const kqv::Pattern& pattern = engine.pattern;
    const int editRow = juce::jlimit(0, kqv::kRowCount - 1, engine.editPart);
    const int page = engine.stepPageOffset;
    const int firstStep = juce::jlimit(0, kqv::kMaxPatternSteps - 16, page);
    const int beat = (engine.currentStep % 4 + 4) % 4 < 2 ? 2 : 1;
    const bool writeMode = engine.patternWrite != 0;

    setToggle(find(Role::midiLight), processor->midiActivity > 0);

    // Step keys: in write mode the edited row's codes (a code of 3 shows as
    // the third state) or its flam flags; in pattern-select mode the key of
    // the queued pattern blinks.
    for (int n = 0; n < 16; ++n) {
        auto* key = dynamic_cast<CustomMultiStateButton*>(find(Role::stepButton, n));
        if (key == nullptr)
            continue;
        if (writeMode) {
            const int c = pattern.steps[firstStep + n].rows[editRow];
            key->setState(engine.flamEditMode ? (c >= 4 ? 2 : 0) : (c & 3));
        } else {
            const int blink = engine.currentPattern == engine.nextPattern ? beat : (engine.currentStep % 2 == 0 ? 2 : 1);
            const int target = page > 0 ? engine.nextPattern - 16 : engine.nextPattern;
            key->setState(n == target ? blink : 0);
        }
    }

    setValue(find(Role::prescale), 3 - pattern.getScale());
    setValue(find(Role::syncMode), processor->syncMode);
    setValue(find(Role::midiMode), processor->midiMode);
    setValue(find(Role::editSteps), page != 0 ? 1 : 0);
    setToggle(find(Role::patternWrite), engine.patternWrite > 0);
    setToggle(find(Role::shuffleEnable), pattern.shuffleOn != 0);
    setValue(find(Role::shuffleAmount), float(pattern.getShuffle()) / 127.0f);
    setValue(find(Role::flamAmount), float(pattern.getFlam()) / 127.0f);
    setToggle(find(Role::flamEdit), engine.flamEditMode != 0);

    // Step lights: the length being dragged, else the playing step on every
    // second refresh.
    blinkPhase = 1 - blinkPhase;
    const double position =
        engine.samplesPerStep > 0.0 ? double(engine.stepSampleCounter) / engine.samplesPerStep : 0.0;
    const int playing = truncated(position + double(engine.currentStep) - double(page));
    for (int n = 0; n < 16; ++n) {
        const bool on = lengthDragActive ? pattern.length - page >= n + 1 : n == playing && blinkPhase != 0;
        setToggle(find(Role::stepLight, n), on);
    }

    for (int n = 0; n < 16; ++n)
        if (auto* key = dynamic_cast<juce::Button*>(find(Role::stepButton, n)))
            key->setButtonText(juce::String::formatted("%02d", (page == 0 ? 1 : 17) + n));

    for (int i = 0; i < kqv::kPartCount; ++i)
        if (auto* label = dynamic_cast<juce::Button*>(find(Role::modelButton, i))) {
            const int t = truncated(double(kqv::getHostParameter(*processor, kFirstSelect + i) * 16.0f));
            label->setButtonText(showSampleNames && t == 3
                                     ? sampleName(engine.kitPaths[i], sizeof engine.kitPaths[i])
                                     : modelLabel(t));
        }

    // Part lights: the rows the last step played light their selectors.
    for (int r = 0; r < kqv::kRowCount; ++r)
        if (engine.triggered.rows[r] > 0)
            if (auto* selector = dynamic_cast<CustomTextButton*>(find(Role::partSelector, r)))
                selector->setGlow(1.0f);

    // FX sends and mutes as the engine has them.
    auto engineValue = [&](int j) { return engine.effective[j]; };
    for (int i = 0; i < kqv::kPartCount; ++i) {
        setToggle(find(Role::fxButton, i), engineValue(kFirstFxSend + i) > 0.0f);
        setToggle(find(Role::muteButton, i), engineValue(kFirstMute + i) > 0.0f);
    }
    for (int r = 0; r < kqv::kRowCount; ++r)
        setToggle(find(Role::partSelector, r), writeMode && r == engine.editPart);

    setValue(find(Role::patternLength), pattern.length);
    setValue(find(Role::patternDigits), engine.currentPattern + 1);
    setValue(find(Role::tempoDigits), processor->tempo.load());
    if (auto* run = dynamic_cast<CustomMultiStateButton*>(find(Role::runStop)))
        run->setState(engine.running != 0 ? beat : 0);

    // The knobs and switches of the control-name table: a parameter that is
    // automated in this pattern shows its current value.
    for (const auto& binding : kqv::controlBindings) {
        auto* slider = dynamic_cast<juce::Slider*>(findChildWithID(binding.controlName));
        if (slider == nullptr)
            continue;
        const int j = binding.parameterIndex;
        if (j < 0 || j >= kqv::kEngineParameterCount)
            continue;
        slider->setValue(engine.automated[j] ? engine.current[j] : engineValue(j), juce::dontSendNotification);
    }
}

bool KQV2Editor::isInterestedInFileDrag(const juce::StringArray&)
{
    return true;
}

// Marks the instrument selector under the pointer; every selector turns red
// and stays so.
void KQV2Editor::fileDragMove(const juce::StringArray&, int x, int y)
{
    kqv::trace("fileDragMove x,y = %d,%d\n", x, y);
    for (int i = 1; i <= kqv::kPartCount; ++i)
        if (auto* selector = dynamic_cast<juce::Button*>(findChildWithID("INSSELECT" + juce::String(i)))) {
            selector->setToggleState(pointInside(*selector, x, y), juce::dontSendNotification);
            selector->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFFFF0000));
        }
}

// Files dropped on an instrument selector load into that part and the parts
// after it, one file each, up to CH; each of those parts switches to its own
// sample player, whether its file loaded or not.
void KQV2Editor::filesDropped(const juce::StringArray& files, int x, int y)
{
    for (const auto& file : files)
        kqv::trace("filesDropped: %s\n", file.toRawUTF8());
    if (files.isEmpty() || processor == nullptr || processor->engine == nullptr)
        return;
    int target = -1;
    for (int j = 0; j < kqv::kPartCount && target < 0; ++j)
        if (const auto* selector = find(Role::modelButton, j); selector != nullptr && pointInside(*selector, x, y))
            target = j;
    if (target < 0)
        return;
    processor->editEngine([target](kqv::Synth808& engine) { engine.editPart = target + 1; });
    const int bank = processor->getCurrentPattern();
    for (int f = 0; f < files.size() && target + f < kqv::kPartCount; ++f) {
        processor->loadSample(target + f, bank, files[f].toRawUTF8());
        kqv::setHostParameterNotifyingHost(*processor, kFirstSelect + target + f, kSamplerModel);
    }
}
