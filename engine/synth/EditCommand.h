#pragma once
// The numbers of the engine's edit commands (Synth808::handleCommand), as
// the front panels and menus send them. Step buttons, part selections and
// live hits are ranges: first + step button (0..15) or + row (PartId 0..12).

namespace kqv::command {

enum : int {
    kFirstStepButton = 0,
    kLastStepButton = 15,
    kFirstSelectPart = 16,
    kLastSelectPart = 28,
    kPage = 29,
    kSetLength = 30,
    kSetPattern = 31,
    kSetShuffle = 32,
    kSetFlam = 33,
    kShuffleSwitch = 34,
    kFlamEditSwitch = 35,
    kSetScale = 37,
    kWriteSwitch = 38,
    kClearPattern = 41,
    kCopyPattern = 42,
    kPastePattern = 43,
    kShiftPatternLeft = 44,
    kShiftPatternRight = 45,
    kRandomizePattern = 46,
    kRepeatSteps = 47,
    kClearPart = 48,
    kCopyPart = 49,
    kPastePart = 50,
    kShiftPartLeft = 51,
    kShiftPartRight = 52,
    kRandomizePart = 53,
    kClearPatternAutomation = 54,
    kClearParameterAutomation = 55,
    kClearAllAutomation = 56,
    kPatternDown = 57,
    kPatternUp = 58,
    kLengthDown = 59,
    kLengthUp = 60,
    kTempoDown = 61,
    kTempoUp = 62,
    kFirstLiveHit = 63,
    kLastLiveHit = 75,
};

} // namespace kqv::command
