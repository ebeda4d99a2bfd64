#include "editor/menus/choosers/LoadWithPreview.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/PatternSnapshot.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace kqv {

bool loadIntoCurrentPattern(PluginProcessor& processor, LoadKind kind, const juce::File& file, juce::String* status)
{
    if (processor.engine == nullptr)
        return false;
    const juce::String path = file.getFullPathName();
    if (!fitsPathBuffer(path, kMenuPathBufferSize)) {
        if (status != nullptr && path.isNotEmpty())
            *status = pathTooLongMessage(path);
        return false;
    }
    switch (kind) {
    case LoadKind::patch:
        return processor.loadPatch(path.toRawUTF8());
    case LoadKind::kit:
        return processor.loadKit(path.toRawUTF8());
    case LoadKind::pattern:
        return processor.loadPatternFile(path.toRawUTF8());
    }
    return false;
}

PreviewLoadSession::PreviewLoadSession(PluginProcessor& p, LoadKind k) : processor(p), kind(k)
{
    if (kind == LoadKind::pattern)
        takePatternRecordSnapshot(processor);
    else
        takeSampleSnapshot(processor);
}

PreviewLoadSession::~PreviewLoadSession()
{
    if (!finished)
        restore();
}

void PreviewLoadSession::restore()
{
    if (kind == LoadKind::pattern)
        restorePatternRecordSnapshot(processor);
    else
        restoreSampleSnapshot(processor);
}

LoadOutcome PreviewLoadSession::finish(const juce::Array<juce::File>& chosen)
{
    LoadOutcome outcome;
    if (finished || processor.engine == nullptr)
        return outcome;
    finished = true;
    if (chosen.isEmpty() || chosen.getFirst() == juce::File()) {
        restore();
        return outcome;
    }
    outcome.cancelled = false;
    outcome.lastChosenFile = chosen.getFirst().getFullPathName();
    outcome.listFolder = chosen.getFirst().getParentDirectory();
    setPatternFolder(processor, outcome.listFolder);

    int p = processor.readEngine([](const Synth808& engine) { return engine.currentPattern; });
    for (const juce::File& file : chosen) {
        if (p < 0 || p > kLastLoadPattern)
            break;
        if (!fitsPathBuffer(file.getFullPathName(), kMenuPathBufferSize)) {
            outcome.status = pathTooLongMessage(file.getFullPathName());
            continue;
        }
        // The pattern becomes current (its stored parameter values are not
        // applied) and the loader acts on it.
        processor.editEngine([p](Synth808& engine) { engine.selectPattern(p); });
        const bool loaded = loadIntoCurrentPattern(processor, kind, file);
        // Pattern files take their place whether or not they could be read.
        if (loaded || kind == LoadKind::pattern) {
            ++p;
            ++outcome.loadedCount;
        }
    }
    return outcome;
}

} // namespace kqv
