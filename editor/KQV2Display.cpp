/*
 * Implements the skin front panel as a set of named children looked up by component ID through a
 * map that is rebuilt lazily whenever the children change. refreshFromProcessor copies the
 * engine's display state once into `shown`, then the step, lamp, LED, bound-control and picture
 * helpers all read that one copy, so a single refresh never mixes values from two engine blocks.
 * File drags only move a highlight over the part selectors. A drop loads the sample, switches the
 * part's model to its sample player and makes that part the edit part.
 */
#include "editor/KQV2Display.h"

#include "editor/controls/CBitmapSlider.h"
#include "editor/controls/CIlluButton.h"
#include "editor/controls/CMovieBitmap.h"
#include "processor/parameters/ControlBindings.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include "util/Trace.h"

#include <cmath>

namespace {

// Each part's FX, mute and model parameters are found by adding the part index 0..10 to a base
// index, so FX runs 59..69 and mute 70..80.
constexpr int kStepButtonCount = 16;
constexpr int kModelSelectParameter = 47; // kBDselect; + part for BD .. CH
constexpr int kFxParameter = 59;          // kBDfx
constexpr int kMuteParameter = 70;        // kBDmute
// Times 16 in refreshModelPictures this gives frame 3.0 of the part's selector picture.
constexpr float kSamplePlayerSelectValue = 0.1875f; // 3 / 16: the part's own sample player

// "PREFIX01" .. or "PREFIX1" .., made once.
std::vector<juce::String> numberedNames(const char* prefix, int count, bool twoDigits)
{
    std::vector<juce::String> names;
    // Numbering starts at 1, so vector index k names control k+1: with twoDigits, index 0 is
    // "STEPBUTTON01" and index 15 is "STEPBUTTON16"; without, the names run "INSSELECT1" ..
    // "INSSELECT11".
    for (int n = 1; n <= count; ++n)
        names.push_back(juce::String(prefix) + (twoDigits ? juce::String(n).paddedLeft('0', 2) : juce::String(n)));
    return names;
}

const std::vector<juce::String>& stepButtonNames()
{
    // The function-local static is built on the first call and reused by every later refresh, so
    // the names are not rebuilt on each tick.
    static const auto names = numberedNames("STEPBUTTON", kStepButtonCount, true);
    return names;
}

const std::vector<juce::String>& stepLedNames()
{
    static const auto names = numberedNames("STEPLED", kStepButtonCount, true);
    return names;
}

const std::vector<juce::String>& partSelectorNames()
{
    static const auto names = numberedNames("INSSELECT", kqv::kPartCount, false);
    return names;
}

const std::vector<juce::String>& fxButtonNames()
{
    static const auto names = numberedNames("FXBUTTON", kqv::kPartCount, false);
    return names;
}

const std::vector<juce::String>& outputSelectNames()
{
    static const auto names = numberedNames("OUTPUTSELECT", kqv::kPartCount, false);
    return names;
}

// The part lamps, PartId 0 (accent) to 12 (PCF).
const juce::String partLampNames[kqv::kRowCount] = {
    "ACSELECT", "BDSELECT", "SDSELECT", "LTSELECT", "MTSELECT", "HTSELECT", "RSSELECT",
    "CPSELECT", "CBSELECT", "CYSELECT", "OHSELECT", "CHSELECT", "PCFSELECT",
};

} // namespace

// paint fills every pixel black before drawing the background, which is what lets the panel
// declare itself opaque so JUCE need not paint what lies behind it.
KQV2Display::KQV2Display(PluginProcessor& processor_) : processor(processor_)
{
    setOpaque(true);
}

KQV2Display::~KQV2Display()
{
    // The owned controls are destroyed in the body, while every other member and the Component
    // base still exist.
    controls.clear();
}

void KQV2Display::childrenChanged()
{
    // Any child added or removed marks the ID map stale; the next findControl rebuilds it. A later
    // change of a child's ID is not seen here.
    controlsByIdValid = false;
}

juce::Component* KQV2Display::findControl(const juce::String& name)
{
    if (!controlsByIdValid) {
        controlsById.clear();
        // Walking from the last child to the first and letting set overwrite means the
        // lowest-index child keeps a shared ID: children 5 and 2 both named "TEMPOKNOB" leave
        // child 2 in the map.
        for (int i = getNumChildComponents(); --i >= 0;) { // the first child with an ID wins
            auto* child = getChildComponent(i);
            if (child->getComponentID().isNotEmpty())
                controlsById.set(child->getComponentID(), child);
        }
        controlsByIdValid = true;
    }
    // A missing name yields the map's default value, nullptr, so every caller skips controls the
    // skin does not define.
    return controlsById[name];
}

void KQV2Display::setControlValue(const juce::String& name, double value)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(findControl(name)))
        slider->setValue(value, juce::dontSendNotification);
}

void KQV2Display::setLamp(const juce::String& name, int level)
{
    if (auto* lamp = dynamic_cast<CIlluButton*>(findControl(name)))
        lamp->setLit(level);
}

void KQV2Display::addControl(std::unique_ptr<juce::Component> control)
{
    // A bitmap slider hands the budget a callback giving its current picture key, which the budget
    // uses to decide whether a repaint is needed.
    if (auto* bitmap = dynamic_cast<CBitmapSlider*>(control.get()))
        repaints.add(*bitmap, [bitmap] { return bitmap->pictureKey(); });
    // addChildComponent does not change visibility, so the control must already be visible here to
    // show up.
    control->setVisible(true);
    addChildComponent(control.get());
    controls.push_back(std::move(control));
}

void KQV2Display::setBackgroundImage(juce::Image* image)
{
    backgroundImage = image;
    repaint();
}

void KQV2Display::setStatusDisplayBounds(juce::Rectangle<int> bounds)
{
    statusDisplayBounds = bounds;
}

juce::Rectangle<int> KQV2Display::getStatusDisplayBounds() const
{
    // Example: on a 400 by 300 panel, a line at y 290 with height 30 is cut to height 10. A line
    // lying entirely below the panel gives an empty intersection and falls back to the strip at y
    // 280, height 20.
    if (statusDisplayBounds) {
        const auto onPanel = statusDisplayBounds->getIntersection(getLocalBounds());
        if (!onPanel.isEmpty())
            return onPanel;
    }
    return getLocalBounds().removeFromBottom(kStatusStripHeight);
}

void KQV2Display::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF000000));
    if (backgroundImage != nullptr && backgroundImage->isValid())
        g.drawImage(*backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage->getWidth(),
                    backgroundImage->getHeight());
}

void KQV2Display::sliderValueChanged(juce::Slider*)
{
    kqv::trace(" KQV2Display::sliderValueChanged() \n");
}

// The refresh, in this order:
//  1 STARTSTOPBUTTON lamp: running          12 FLAMBUTTON lamp: flam edit mode
//  2 MIDILED: MIDI activity                  13 FLAMAMOUNT: flam / 127
//  3 SYNCSWITCH: sync mode                   14 PRESCALE, PRESCALEDISP: 3 - scale
//  4 MODESWITCH: MIDI mode above 0           15 CLEARBUTTON lamp: pattern write
//  5 TEMPOKNOB: tempo (single precision)     16 FXBUTTON1..11: effective FX sends
//  6 TEMPODIGITS: tempo                      17 OUTPUTSELECT1..11: effective mutes
//  7 PATTERNDIGITS: current pattern          18 STEPBUTTON01..16 lamps
//  8 EDITSTEPS: page offset above 0          19 part lamps ACSELECT..PCFSELECT
//  9 STEPSDIGITS: pattern length             20 STEPLED01..16: running step, blinking
// 10 SHUFFLEAMOUNT: shuffle / 127            21 every control of the control-name table
// 11 SHUFFLEBUTTON lamp: shuffle on          22 INSSELECT1..11: model pictures
// The current pattern's values are read held to their ranges.
void KQV2Display::refreshFromProcessor()
{
    if (processor.engine == nullptr)
        return;
    // Every refresh helper below reads *shown, so they must run after this copy.
    processor.readDisplay(*shown, true);
    const kqv::EngineDisplay& engine = *shown;
    const kqv::Pattern& pattern = engine.pattern;
    const double tempo = processor.tempo;

    setLamp("STARTSTOPBUTTON", engine.running != 0 ? 1 : 0);
    setControlValue("MIDILED", processor.midiActivity > 0 ? 1.0 : 0.0);
    setControlValue("SYNCSWITCH", processor.syncMode);
    setControlValue("MODESWITCH", processor.midiMode > 0 ? 1.0 : 0.0);
    setControlValue("TEMPOKNOB", float(tempo));
    setControlValue("TEMPODIGITS", tempo);
    setControlValue("PATTERNDIGITS", engine.currentPattern);
    setControlValue("EDITSTEPS", engine.stepPageOffset > 0 ? 1.0 : 0.0);
    setControlValue("STEPSDIGITS", pattern.getLength());
    setControlValue("SHUFFLEAMOUNT", pattern.getShuffle() / 127.0);
    setLamp("SHUFFLEBUTTON", pattern.isShuffleOn() ? 1 : 0);
    setLamp("FLAMBUTTON", engine.flamEditMode != 0 ? 1 : 0);
    setControlValue("FLAMAMOUNT", pattern.getFlam() / 127.0);
    // The scale is shown reversed: scale 0 shows 3 and scale 3 shows 0.
    setControlValue("PRESCALE", 3 - pattern.getScale());
    setControlValue("PRESCALEDISP", 3 - pattern.getScale());
    setLamp("CLEARBUTTON", engine.patternWrite != 0 ? 1 : 0);
    for (int part = 0; part < kqv::kPartCount; ++part) {
        setControlValue(fxButtonNames()[size_t(part)], engine.effective[kFxParameter + part]);
        setControlValue(outputSelectNames()[size_t(part)], engine.effective[kMuteParameter + part]);
    }
    refreshStepButtons();
    refreshPartLamps();
    refreshStepLeds();
    refreshBoundControls();
    refreshModelPictures();
}

// Writing steps: the edit part's step codes on the shown page (or the flam
// flags in flam edit mode). Selecting patterns: the playing pattern's button
// blinks every two steps, or a queued pattern's every step.
void KQV2Display::refreshStepButtons()
{
    const kqv::EngineDisplay& engine = *shown;
    const kqv::Pattern& pattern = engine.pattern;
    const int page = engine.stepPageOffset;
    for (int k = 0; k < kStepButtonCount; ++k) {
        int level = 0;
        if (engine.patternWrite != 0) {
            // Example: on page offset 16, button k = 3 shows step 19. Steps outside the pattern or
            // an invalid edit row leave the lamp dark.
            const int step = page + k;
            const int row = engine.editPart;
            if (step >= 0 && step < kqv::kMaxPatternSteps && kqv::isValidRow(row)) {
                const uint8_t b = pattern.steps[step].rows[row];
                // In flam edit mode only the flam flag lights the lamp at level 1; otherwise the
                // masked step code itself becomes the lamp level.
                level = engine.flamEditMode != 0 ? ((b & kqv::kStepFlamFlag) != 0 ? 1 : 0) : (b & kqv::kStepCodeMask);
            }
        } else {
            const int current = engine.currentPattern - page;
            const int queued = engine.nextPattern - page;
            const int s = engine.currentStep;
            // Example on page 0 with current and queued both 2: button 2 is lit at level 2 on
            // steps where s % 4 is 0 or 1 and dark on the other two. With pattern 5 queued, only
            // button 5 blinks, toggling every step, and the playing pattern's button stays dark.
            if (current == queued && k == current)
                level = s % 4 < 2 ? 2 : 0;
            else if (current != queued && k == queued)
                level = s % 2 == 0 ? 2 : 0;
        }
        setLamp(stepButtonNames()[size_t(k)], level);
    }
}

// The edit part's lamp lights; a part triggered since the last refresh
// flashes at half level and fades. The display consumes the trigger marks.
void KQV2Display::refreshPartLamps()
{
    const kqv::EngineDisplay& engine = *shown;
    const kqv::PatternStep marks = engine.triggered;
    for (int i = 0; i < kqv::kRowCount; ++i) {
        auto* lamp = dynamic_cast<CIlluButton*>(findControl(partLampNames[i]));
        if (lamp == nullptr)
            continue;
        lamp->setLit(i == engine.editPart ? 1 : 0);
        // A flash is set only on a lamp not already at half level, and the picture key is compared
        // before and after, so a lamp repaints only when its visible picture actually changes.
        if (marks.rows[i] > 0 && i != engine.editPart && lamp->litLevel != 0.5f) {
            const PictureKey shown = lamp->pictureKey();
            lamp->litLevel = 0.5f;
            if (lamp->pictureKey() != shown)
                lamp->repaint();
        }
    }
}

void KQV2Display::refreshStepLeds()
{
    const kqv::EngineDisplay& engine = *shown;
    // The fraction of the current step already played plus the step, minus the page, gives the
    // running position: counter 300 of 1200 samples on step 18 with page 16 is 2.25, which lights
    // STEPLED03.
    const double position = engine.stepSampleCounter / engine.samplesPerStep + engine.currentStep -
                            engine.stepPageOffset;
    // A zero samplesPerStep gives an infinite or NaN position, which maps to -1 so no LED lights.
    // The clamp keeps the conversion within int range.
    const int running = std::isfinite(position) ? int(juce::jlimit(-1.0e6, 1.0e6, position)) : -1;
    for (int k = 0; k < kStepButtonCount; ++k)
        setControlValue(stepLedNames()[size_t(k)], k == running && ledBlinkPhase == 1 ? 1.0 : 0.0);
    // The running LED is lit only on every other refresh, because the phase flips on each call.
    ledBlinkPhase = 1 - ledBlinkPhase;
}

// Automated parameters of the current pattern show the engine's current
// value, every other one its effective value.
void KQV2Display::refreshBoundControls()
{
    const kqv::EngineDisplay& engine = *shown;
    for (const kqv::ControlBinding& row : kqv::controlBindings) {
        auto* slider = dynamic_cast<juce::Slider*>(findControl(row.controlName));
        if (slider == nullptr)
            continue;
        const int i = row.parameterIndex;
        if (i < 0 || i >= kqv::kEngineParameterCount)
            continue;
        const float value = engine.automated[i] ? engine.current[i] : engine.effective[i];
        slider->setValue(value, juce::dontSendNotification);
    }
}

void KQV2Display::refreshModelPictures()
{
    const kqv::EngineDisplay& engine = *shown;
    for (int part = 0; part < kqv::kPartCount; ++part) {
        auto* picture = dynamic_cast<CMovieBitmap*>(findControl(partSelectorNames()[size_t(part)]));
        if (picture == nullptr)
            continue;
        // The range is set on every refresh, so the picture always steps 0..8 in whole frames
        // whatever the skin set.
        picture->setRange(0.0, 8.0, 1.0);
        float model = 16.0f * engine.effective[kModelSelectParameter + part];
        // A NaN or infinite effective value shows frame 0. The frame is repainted only when its
        // value changes.
        if (!std::isfinite(model))
            model = 0.0f;
        if (model != picture->frameValue) {
            picture->frameValue = model;
            picture->repaint();
        }
    }
}

bool KQV2Display::isInterestedInFileDrag(const juce::StringArray&)
{
    return true;
}

void KQV2Display::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragActive = true;
}

void KQV2Display::fileDragExit(const juce::StringArray&)
{
    fileDragActive = false;
}

void KQV2Display::fileDragMove(const juce::StringArray&, int x, int y)
{
    for (const auto& name : partSelectorNames()) {
        auto* selector = dynamic_cast<CMovieBitmap*>(findControl(name));
        if (selector == nullptr)
            continue;
        // Drag coordinates and the selector's bounds are both in panel coordinates, because each
        // selector is a direct child of the panel. A repaint happens only when a selector's
        // highlight state flips.
        const bool inside = selector->getBounds().contains(x, y);
        if (inside != selector->highlighted)
            selector->repaint();
        selector->highlighted = inside;
    }
}

// The first dropped file goes into the part's sample player of the current
// pattern's kit; the part plays its sample player and becomes the edit part.
void KQV2Display::filesDropped(const juce::StringArray& files, int x, int y)
{
    // Only the first dropped file is used. Every selector containing the drop point receives it,
    // so overlapping selectors all load the same file.
    if (files.size() > 0 && processor.engine != nullptr) {
        for (int part = 0; part < kqv::kPartCount; ++part) {
            auto* selector = dynamic_cast<CMovieBitmap*>(findControl(partSelectorNames()[size_t(part)]));
            if (selector == nullptr || !selector->getBounds().contains(x, y))
                continue;
            // The sample bank is the engine's current pattern, clamped to 0..kPatternCount-1.
            const int bank = processor.readEngine([](const kqv::Synth808& e) { return e.currentPattern; });
            processor.loadSample(part, juce::jlimit(0, kqv::kPatternCount - 1, bank), files[0].toRawUTF8());
            kqv::setHostParameterNotifyingHost(processor, kModelSelectParameter + part, kSamplePlayerSelectValue);
            // The part index is converted to its row, because rows also count the accent row and
            // the PCF row.
            processor.editEngine([part](kqv::Synth808& e) { e.editPart = kqv::rowOfPart(part); });
            if (selector->highlighted) {
                selector->repaint();
                selector->highlighted = false;
            }
        }
    }
    // The drag state is cleared whether or not the drop landed on a selector.
    fileDragActive = false;
}
