// The edit command dispatcher: step buttons, part selection with audition,
// page, length, pattern, shuffle, flam and scale settings, the edit modes,
// whole-pattern and single-row operations, automation clears, pattern,
// length and tempo steps, and live part hits.

#include "synth/Synth808.h"

#include "synth/EditCommand.h"

#include "patterns/Clipboards.h"

#include <algorithm>
#include <cmath>

namespace kqv {
namespace {

constexpr int kAuditionVelocity = 100;

// Notes played when a row is selected (outside write mode) and when it is hit
// live, by PartId; -1 plays nothing.
const int kSelectNotes[kRowCount] = {-1, 36, 40, 43, 47, 50, 37, 39, 49, 51, 46, 44, -1};
const int kHitNotes[kRowCount] = {-1, 36, 40, 43, 47, 50, 37, 39, 49, 51, 46, 44, 52};

using namespace command;

int8_t byteInRange(int value, int lo, int hi)
{
    return int8_t(std::clamp(value, lo, hi));
}

// Whether the step position lies in the second half of the step, judged in
// single precision; values no float can hold are judged as they are.
bool inSecondHalf(double phase)
{
    if (!(phase > -2.0 && phase < 2.0))
        return phase > 0.5;
    return float(phase) > 0.5f;
}

void pressStepButton(Synth808& engine, int button)
{
    const int page = std::clamp(engine.stepPageOffset, 0, kMaxPatternSteps - 1);
    const int s = std::clamp(page + button, 0, kMaxPatternSteps - 1);
    Pattern& pattern = engine.getCurrentPattern();
    if (engine.lengthEditMode) {
        pattern.length = byteInRange(s + 1, 1, kMaxPatternSteps);
        return;
    }
    if (!engine.patternWrite) {
        engine.selectPattern(s);
        return;
    }
    if (!isValidRow(engine.editPart))
        return;
    uint8_t& b = pattern.steps[s].rows[engine.editPart];
    if (engine.flamEditMode) {
        b = uint8_t(b ^ kStepFlamFlag);
    } else {
        const int code = b & kStepCodeMask;
        const int next = code + 1 <= 2 ? code + 1 : 0;
        b = uint8_t((b & ~kStepCodeMask) | next);
    }
    // Automation recorded while stopped lands on the pressed step.
    if (engine.editPart == PCFRow && !engine.running)
        engine.currentStep = s;
}

void selectPart(Synth808& engine, int row)
{
    engine.editPart = row;
    if (!engine.patternWrite && kSelectNotes[row] >= 0)
        engine.auditionNote(kSelectNotes[row], kAuditionVelocity, 0);
}

void hitPart(Synth808& engine, int row)
{
    engine.editPart = row;
    const bool late = inSecondHalf(engine.stepPhase);
    if (engine.patternWrite && engine.running) {
        // A hit in the second half of a step belongs to the next step; past
        // the pattern's end (or from a step outside it) that is step 0.
        Pattern& pattern = engine.getCurrentPattern();
        const int length = pattern.getLength();
        const int current = std::clamp(engine.currentStep, -1, kMaxPatternSteps);
        int target = late ? current + 1 : current;
        if (target < 0 || target >= length)
            target = 0;
        pattern.steps[target].rows[row] = 2;
    }
    if (kHitNotes[row] < 0)
        return;
    // A hit recorded into the next step sounds when the sequencer gets there.
    if (engine.patternWrite && late)
        return;
    engine.auditionNote(kHitNotes[row], kAuditionVelocity, 0);
}

} // namespace

void Synth808::auditionNote(int note, int velocity, int channel)
{
    auditions.push({note, velocity, channel});
}

void Synth808::playQueuedAuditions()
{
    AuditionNote n;
    while (auditions.pop(n))
        NoteOn(n.note, n.velocity, n.channel);
}

void Synth808::handleCommand(int command, int value)
{
    if (command >= kFirstStepButton && command <= kLastStepButton) {
        pressStepButton(*this, command - kFirstStepButton);
        return;
    }
    if (command >= kFirstSelectPart && command <= kLastSelectPart) {
        selectPart(*this, command - kFirstSelectPart);
        return;
    }
    if (command >= kFirstLiveHit && command <= kLastLiveHit) {
        hitPart(*this, command - kFirstLiveHit);
        return;
    }

    const int pattern = std::clamp(currentPattern, 0, kPatternCount - 1);
    Pattern& p = patterns[pattern];
    const bool rowValid = isValidRow(editPart);
    switch (command) {
    case kPage:
        stepPageOffset = stepPageOffset == 0 ? 16 : 0;
        break;
    case kSetLength:
        p.length = byteInRange(value, 1, kMaxPatternSteps);
        break;
    case kSetPattern:
        selectPattern(value);
        break;
    case kSetShuffle:
        p.shuffle = byteInRange(value, 0, 127);
        break;
    case kSetFlam:
        p.flam = byteInRange(value, 0, 127);
        break;
    case kShuffleSwitch:
        p.shuffleOn = p.isShuffleOn() ? 0 : 1;
        break;
    case kFlamEditSwitch:
        flamEditMode = flamEditMode ? 0 : 1;
        break;
    case kSetScale:
        p.scale = byteInRange(value, 0, 3);
        break;
    case kWriteSwitch:
        patternWrite = patternWrite ? 0 : 1;
        break;
    case kClearPattern:
        automation.freePattern(pattern);
        p.clearSteps();
        break;
    case kCopyPattern:
        patternClipboard = p;
        break;
    case kPastePattern:
        p = patternClipboard;
        break;
    case kShiftPatternLeft:
        p.shiftSteps(-1);
        break;
    case kShiftPatternRight:
        p.shiftSteps(+1);
        break;
    case kRandomizePattern:
        p.randomizeSteps();
        break;
    case kRepeatSteps:
        p.repeatSteps();
        break;
    case kClearPart:
        if (rowValid)
            p.clearPart(editPart);
        break;
    case kCopyPart:
        if (rowValid)
            p.copyPart(editPart);
        break;
    case kPastePart:
        if (rowValid)
            p.pastePart(editPart);
        break;
    case kShiftPartLeft:
        if (rowValid)
            p.shiftPart(-1, editPart);
        break;
    case kShiftPartRight:
        if (rowValid)
            p.shiftPart(+1, editPart);
        break;
    case kRandomizePart:
        if (rowValid)
            p.randomizePart(editPart);
        break;
    case kClearPatternAutomation:
        automation.freePattern(pattern);
        break;
    case kClearParameterAutomation:
        if (lastTouchedParameter >= 0)
            automation.freePatternParameter(lastTouchedParameter, pattern);
        break;
    case kClearAllAutomation:
        automation.clear();
        break;
    case kPatternDown:
        selectPattern(pattern - 1);
        break;
    case kPatternUp:
        selectPattern(pattern + 1);
        break;
    case kLengthDown:
        p.length = p.length < 2 ? 1 : byteInRange(p.length - 1, 1, kMaxPatternSteps);
        break;
    case kLengthUp:
        p.length = p.length < 0 ? 1 : byteInRange(p.length + 1, 1, kMaxPatternSteps);
        break;
    case kTempoDown:
        setTempo(tempo - 1.0);
        break;
    case kTempoUp:
        setTempo(tempo + 1.0);
        break;
    default:
        break;
    }
}

} // namespace kqv
