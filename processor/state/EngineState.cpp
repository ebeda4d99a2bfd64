#include "processor/state/EngineState.h"

#include "util/WritablePages.h"

#include <algorithm>
#include <cstring>

namespace kqv {
namespace {

void copyKitPaths(const char (&from)[kPartCount][kKitPathLength], char (&to)[kPartCount][kKitPathLength])
{
    for (int j = 0; j < kPartCount; ++j) {
        std::memcpy(to[j], from[j], kKitPathLength);
        to[j][kKitPathLength - 1] = 0;
    }
}

} // namespace

void captureEngineState(const Synth808& engine, PluginStateData& state)
{
    state.improved909 = engine.improved909;
    state.improved808 = engine.improved808;
    state.improved606 = engine.improved606;
    state.hasEngineSection = true;
    state.currentPattern = engine.currentPattern;
    state.patternWrite = engine.patternWrite;
    const float* values = &engine.patternParameters[0][0];
    state.patternParameters.assign(values, values + size_t(kPatternCount) * kParameterSlotCount);
    state.patterns.assign(engine.patterns, engine.patterns + kPatternCount);
    state.automation = std::make_unique<AutomationTable>(engine.automation);
    state.kits.resize(kPatternCount);
    for (int p = 0; p < kPatternCount; ++p) {
        state.kits[size_t(p)].present = true;
        copyKitPaths(engine.kitPaths[p], state.kits[size_t(p)].paths);
    }
}

// The engine object itself holds everything a restore writes there (pattern
// records, stored values, automation, kit paths, settings).
void prepareEngineForState(Synth808& engine)
{
    makePagesWritable(&engine, sizeof engine);
}

void applyEngineState(const PluginStateData& state, Synth808& engine)
{
    engine.improved909 = state.improved909;
    engine.improved808 = state.improved808;
    engine.improved606 = state.improved606;
    if (!state.hasEngineSection)
        return;

    engine.patternWrite = state.patternWrite;
    if (state.patternParameters.size() * sizeof(float) == sizeof engine.patternParameters)
        std::memcpy(engine.patternParameters, state.patternParameters.data(), sizeof engine.patternParameters);

    const int pattern = std::clamp(state.currentPattern, 0, kPatternCount - 1);
    engine.nextPattern = pattern;
    if (engine.switchPatternImmediately)
        engine.currentPattern = pattern;

    if (state.patterns.size() * sizeof(Pattern) == sizeof engine.patterns)
        std::memcpy(engine.patterns, state.patterns.data(), sizeof engine.patterns);
    if (state.automation != nullptr)
        engine.automation = *state.automation;

    if (state.legacyPatterns.size() == size_t(kPatternCount)) {
        for (int p = 0; p < kPatternCount; ++p) {
            const LegacyPatternRecord& record = state.legacyPatterns[size_t(p)];
            if (!record.present)
                continue;
            Pattern& target = engine.patterns[p];
            target.length = record.length;
            target.shuffle = record.shuffle;
            target.scale = record.scale;
            target.shuffleOn = record.shuffleOn;
            for (int j = 0; j < kMaxPatternSteps; ++j)
                if (record.stepPresent[j])
                    target.steps[j] = record.steps[j];
        }
    }

    if (state.legacyKit.present)
        copyKitPaths(state.legacyKit.paths, engine.kitPaths[0]);
    for (int p = 0; p < kPatternCount && size_t(p) < state.kits.size(); ++p)
        if (state.kits[size_t(p)].present)
            copyKitPaths(state.kits[size_t(p)].paths, engine.kitPaths[p]);
}

} // namespace kqv
