/*
 * Takes a snapshot of the engine's state for the panels in one call made between two blocks.
 */
#include "processor/host/EngineDisplay.h"

#include <algorithm>

namespace kqv {

void EngineDisplay::copyFrom(Synth808& engine, bool takeTriggers)
{
    running = engine.running;
    // Clamped first because it indexes the pattern array here and the automation lookup below.
    currentPattern = std::clamp(engine.currentPattern, 0, kPatternCount - 1);
    nextPattern = engine.nextPattern;
    currentStep = engine.currentStep;
    stepPageOffset = engine.stepPageOffset;
    flamEditMode = engine.flamEditMode;
    patternWrite = engine.patternWrite;
    editPart = engine.editPart;
    stepSampleCounter = engine.stepSampleCounter;
    samplesPerStep = engine.samplesPerStep;
    pattern = engine.patterns[currentPattern];
    triggered = engine.lastTriggeredStep;
    // The marks are copied before they are cleared, so no mark is lost between two looks.
    if (takeTriggers)
        engine.lastTriggeredStep = {};
    for (int i = 0; i < kEngineParameterCount; ++i) {
        current[i] = engine.parameters[i].value;
        effective[i] = engine.getEffectiveParameter(i);
    }
    engine.automation.findAutomatedParameters(currentPattern, automated, kEngineParameterCount);
}

} // namespace kqv
