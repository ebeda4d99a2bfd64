#pragma once
// What the panels show of the engine, copied whole between two blocks: the
// timer of a panel reads one of these and then sets its controls from it,
// never from the engine the audio thread is changing.

#include "params/EngineParameter.h"
#include "patterns/PartId.h"
#include "patterns/Pattern.h"
#include "synth/Synth808.h"

namespace kqv {

struct EngineDisplay {
    int running = 0;
    int currentPattern = 0; // held to 0..127
    int nextPattern = 0;
    int currentStep = 0;
    int stepPageOffset = 0;
    int flamEditMode = 0;
    int patternWrite = 0;
    int editPart = 0;
    int stepSampleCounter = 0;
    double samplesPerStep = 0.0;
    // The current pattern's record.
    Pattern pattern;
    // The rows triggered since the last look that took them.
    PatternStep triggered = {};
    // Per engine parameter: the effective value (the current pattern's
    // stored value while values are kept per pattern, else the current
    // one), the current value, and whether the current pattern has
    // automation of it.
    float effective[kEngineParameterCount] = {};
    float current[kEngineParameterCount] = {};
    bool automated[kEngineParameterCount] = {};
    // The current pattern's kit paths (copied under their own lock, after
    // the rest: the audio thread never reads them).
    KitPathRow kitPaths = {};

    // Copies the engine's state but the kit paths; with takeTriggers the
    // engine's trigger marks are cleared (a panel lights each mark once).
    // Between two blocks.
    void copyFrom(Synth808& engine, bool takeTriggers);
};

} // namespace kqv
