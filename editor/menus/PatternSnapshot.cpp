#include "editor/menus/PatternSnapshot.h"

#include "processor/parameters/HostParameterAccess.h"
#include "processor/parameters/HostParameters.h"
#include "processor/PluginProcessor.h"

#include "util/Trace.h"
#include "voices/players/PCMPlayer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kqv {
namespace {

PatternSnapshot startContent()
{
    PatternSnapshot s{};
    s.pattern = Pattern{};
    float defaults[kParameterDefaultsSize] = {};
    fillParameterDefaults(defaults);
    std::copy(std::begin(defaults), std::end(defaults), s.values);
    return s;
}

// Loads the snapshot's samples into the kit of pattern q, with the trace
// lines of a sample-set load. A part whose snapshot holds no path gets no
// sample: its player is emptied and its path cleared, so that a sample loaded
// since (by a preview) does not stay behind.
void loadSnapshotSample(PluginProcessor& processor, const PatternSnapshot& s, int q, int k)
{
    char path[kKitPathSize];
    std::memcpy(path, s.samplePaths[k], sizeof path);
    path[kKitPathSize - 1] = 0;
    trace("Loading sample %d: %s \n", k, path);
    if (processor.loadSample(k, q, path)) {
        trace("... success\n");
        return;
    }
    trace("... failed\n");
    // The player takes its empty records as it takes a new sample, safely
    // while it sounds; its old sample is freed here, with no block waiting.
    Synth808& engine = *processor.engine;
    std::lock_guard<std::mutex> lock(processor.sampleLoadLock);
    if (path[0] == 0 && engine.kitPaths.hasPath(q, k)) {
        engine.kitPlayers[q][k]->setSampleBuffer(0, nullptr);
        engine.kitPlayers[q][k]->setSampleBuffer(1, nullptr);
        engine.kitPaths.setPath(q, k, "", 0);
    }
}

void loadSnapshotSamples(PluginProcessor& processor, const PatternSnapshot& s, int q)
{
    for (int k = 0; k < kPartCount; ++k)
        loadSnapshotSample(processor, s, q, k);
}

// The snapshot into pattern q: record, parameter values, automation and
// samples. The values go into the pattern's stored values while the
// parameters are kept per pattern, and into the host parameters unless
// another pattern is current and owns them. All but the samples change in
// one step between two blocks; the samples are decoded after, each handed
// over on its own.
void putSnapshotInto(PluginProcessor& processor, int q)
{
    const PatternSnapshot& s = patternSnapshot();
    processor.editEngine([&](Synth808& engine) {
        engine.patterns[q] = s.pattern;
        const bool perPattern = processor.usePatternParameters != 0;
        if (perPattern)
            for (int i = 0; i < kDefaultedParameterCount; ++i)
                engine.setPatternParameter(i, q, s.values[i]);
        if (!perPattern || q == std::clamp(engine.currentPattern, 0, kPatternCount - 1))
            for (int i = 0; i < kParameterSlotCount; ++i)
                setHostParameter(processor, i, s.values[i]);
        engine.automation.pastePattern(q);
    });
    loadSnapshotSamples(processor, s, q);
}

} // namespace

PatternSnapshot& patternSnapshot()
{
    static PatternSnapshot snapshot = startContent();
    return snapshot;
}

void resetPatternSnapshot()
{
    patternSnapshot() = startContent();
}

void takeSampleSnapshot(PluginProcessor& processor)
{
    if (processor.engine == nullptr)
        return;
    PatternSnapshot& s = patternSnapshot();
    processor.editEngine([&](Synth808& engine) {
        const int q = std::clamp(engine.currentPattern, 0, kPatternCount - 1);
        s.takenFrom = q;
        s.pattern = engine.patterns[q];
        for (int i = 0; i < kParameterSlotCount; ++i)
            s.values[i] = getHostParameter(processor, i);
        engine.automation.copyPattern(q);
    });
    processor.engine->kitPaths.copyRow(s.takenFrom, s.samplePaths);
}

void restoreSampleSnapshot(PluginProcessor& processor)
{
    if (processor.engine != nullptr)
        putSnapshotInto(processor, std::clamp(patternSnapshot().takenFrom, 0, kPatternCount - 1));
}

void restoreSnapshotSample(PluginProcessor& processor, int part)
{
    if (processor.engine != nullptr && part >= 0 && part < kPartCount)
        loadSnapshotSample(processor, patternSnapshot(),
                           std::clamp(patternSnapshot().takenFrom, 0, kPatternCount - 1), part);
}

void takePatternRecordSnapshot(PluginProcessor& processor)
{
    if (processor.engine == nullptr)
        return;
    PatternSnapshot& s = patternSnapshot();
    processor.readEngine([&s](const Synth808& engine) {
        s.takenFrom = std::clamp(engine.currentPattern, 0, kPatternCount - 1);
        s.pattern = engine.patterns[s.takenFrom];
    });
}

void restorePatternRecordSnapshot(PluginProcessor& processor)
{
    if (processor.engine == nullptr)
        return;
    const PatternSnapshot& s = patternSnapshot();
    processor.editEngine(
        [&s](Synth808& engine) { engine.patterns[std::clamp(s.takenFrom, 0, kPatternCount - 1)] = s.pattern; });
}

void pasteSnapshotIntoCurrentPattern(PluginProcessor& processor)
{
    if (processor.engine != nullptr)
        putSnapshotInto(processor, processor.getCurrentPattern());
}

} // namespace kqv
