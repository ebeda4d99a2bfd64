/*
 * Moves engine data between the engine and a PluginStateData, in both directions.
 * prepareEngineCapture sizes and allocates the vectors and the automation table.
 * captureEngineState then copies raw blocks only into storage of exactly the matching size. Kit
 * paths travel separately through the table's readAll and writeAll. On restore, applyEngineState
 * and applyKitPaths each leave the engine's copy of any block the state lacks as it was.
 */
#include "processor/state/EngineState.h"

#include "util/WritablePages.h"

#include <algorithm>
#include <cstring>

namespace kqv {
namespace {

void copyKitRow(const KitPathRow& from, KitPathRow& to)
{
    // Copies the whole row and then forces the last byte of each path to zero, so an unterminated
    // path is cut to kKitPathLength - 1 bytes.
    std::memcpy(to, from, sizeof to);
    for (auto& path : to)
        path[kKitPathLength - 1] = 0;
}

} // namespace

// resize and the table's constructor write every byte they hand out.
void prepareEngineCapture(PluginStateData& state)
{
    // These sizes match the engine blocks, so the size checks in captureEngineState pass. The
    // automation table is allocated only once and reused afterwards.
    state.patternParameters.resize(size_t(kPatternCount) * kParameterSlotCount);
    state.patterns.resize(kPatternCount);
    if (state.automation == nullptr)
        state.automation = std::make_unique<AutomationTable>();
    state.kits.resize(kPatternCount);
}

void captureEngineState(const Synth808& engine, PluginStateData& state)
{
    state.improved909 = engine.improved909;
    state.improved808 = engine.improved808;
    state.improved606 = engine.improved606;
    state.hasEngineSection = true;
    state.currentPattern = engine.currentPattern;
    state.patternWrite = engine.patternWrite;
    // Each block is copied only when its vector has exactly the engine's size. An unprepared,
    // empty patterns vector gives 0 bytes against 58112, so that block is skipped instead of
    // overrun.
    if (state.patternParameters.size() * sizeof(float) == sizeof engine.patternParameters)
        std::memcpy(state.patternParameters.data(), engine.patternParameters, sizeof engine.patternParameters);
    if (state.patterns.size() * sizeof(Pattern) == sizeof engine.patterns)
        std::memcpy(state.patterns.data(), engine.patterns, sizeof engine.patterns);
    if (state.automation != nullptr)
        *state.automation = engine.automation;
}

void storePendingHostValues(const Synth808& engine, bool perPattern, PluginStateData& state)
{
    // Nothing is written when values are not kept per pattern, when the applied pattern is not the
    // current one, or when the block is not full size.
    if (!perPattern || engine.appliedParameterPattern != engine.currentPattern
        || state.patternParameters.size() != size_t(kPatternCount) * kParameterSlotCount)
        return;
    // The row starts at pattern × kParameterSlotCount; for pattern 3 that is 3 ×
    // kParameterSlotCount. Only the first min(parameterCount, kEngineParameterCount) values are
    // copied.
    const size_t row = size_t(std::clamp(engine.currentPattern, 0, kPatternCount - 1)) * kParameterSlotCount;
    for (int i = 0; i < state.parameterCount && i < kEngineParameterCount; ++i)
        state.patternParameters[row + size_t(i)] = state.parameterValues[i];
}

void captureKitPaths(const KitPathTable& kitPaths, PluginStateData& state)
{
    state.kits.resize(kPatternCount);
    kitPaths.readAll([&state](const KitPathRow* rows) {
        for (int p = 0; p < kPatternCount; ++p) {
            // Every pattern's kit is marked present, even when all of its paths are empty.
            state.kits[size_t(p)].present = true;
            copyKitRow(rows[p], state.kits[size_t(p)].paths);
        }
    });
}

// The engine object itself holds everything a restore writes there (pattern
// records, stored values, automation, settings).
void prepareEngineForState(Synth808& engine)
{
    makePagesWritable(&engine, sizeof engine);
}

void applyEngineState(const PluginStateData& state, Synth808& engine)
{
    engine.improved909 = state.improved909;
    engine.improved808 = state.improved808;
    engine.improved606 = state.improved606;
    // Model switches apply even without the engine section; everything below them does not.
    if (!state.hasEngineSection)
        return;

    engine.patternWrite = state.patternWrite;
    if (state.patternParameters.size() * sizeof(float) == sizeof engine.patternParameters)
        std::memcpy(engine.patternParameters, state.patternParameters.data(), sizeof engine.patternParameters);

    const int pattern = std::clamp(state.currentPattern, 0, kPatternCount - 1);
    // nextPattern is always set, but the current pattern changes here only when patterns switch
    // immediately.
    engine.nextPattern = pattern;
    if (engine.switchPatternImmediately)
        engine.currentPattern = pattern;

    if (state.patterns.size() * sizeof(Pattern) == sizeof engine.patterns)
        std::memcpy(engine.patterns, state.patterns.data(), sizeof engine.patterns);
    if (state.automation != nullptr)
        engine.automation = *state.automation;

    // Older records are applied after the raw pattern block, so where a record is present its
    // fields override that block. Steps are replaced only where stepPresent is set.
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
}

void applyKitPaths(const PluginStateData& state, KitPathTable& kitPaths)
{
    if (!state.hasEngineSection)
        return;
    kitPaths.writeAll([&state](KitPathRow* rows) {
        // The older single kit goes into row 0 first, so a per-pattern kit for pattern 0 that is
        // marked present replaces it.
        if (state.legacyKit.present)
            copyKitRow(state.legacyKit.paths, rows[0]);
        // Also bounded by kits.size(), so a shorter vector is never read past its end.
        for (int p = 0; p < kPatternCount && size_t(p) < state.kits.size(); ++p)
            if (state.kits[size_t(p)].present)
                copyKitRow(state.kits[size_t(p)].paths, rows[p]);
    });
}

} // namespace kqv
