#include "editor/menus/choosers/LoadWithPreview.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/PatternSnapshot.h"
#include "processor/PluginProcessor.h"

#include "util/filesafety/FileFault.h"

#include <algorithm>
#include <cerrno>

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
    errno = 0;
    kqv::forgetFileAtFault();
    bool loaded = false;
    switch (kind) {
    case LoadKind::patch:
        loaded = processor.loadPatch(path.toRawUTF8());
        break;
    case LoadKind::kit:
        loaded = processor.loadKit(path.toRawUTF8());
        break;
    case LoadKind::pattern:
        loaded = processor.loadPatternFile(path.toRawUTF8());
        break;
    }
    if (status != nullptr)
        *status = fileActionStatus(loaded, FileVerb::load, path, errno);
    return loaded;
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

    int p = processor.readEngine([](const Synth808& engine) { return engine.currentPattern; });
    bool firstFailed = false;
    bool statusIsFailure = false;
    for (int j = 0; j < chosen.size(); ++j) {
        if (p < 0 || p > kLastLoadPattern)
            break;
        // The pattern becomes current (its stored parameter values are not
        // applied) and the loader acts on it.
        processor.editEngine([p](Synth808& engine) { engine.selectPattern(p); });
        juce::String failure;
        const bool loaded = loadIntoCurrentPattern(processor, kind, chosen[j], &failure);
        if (j == 0)
            firstFailed = !loaded;
        // The first failure, else the first note of a load (leftovers of an
        // interrupted save left alone).
        if (outcome.status.isEmpty() || (!loaded && failure.isNotEmpty() && !statusIsFailure)) {
            outcome.status = failure;
            statusIsFailure = !loaded;
        }
        if (!loaded) {
            // The previews loaded into the first file's pattern: it goes
            // back to what it held before the chooser opened.
            if (j == 0)
                restore();
        }
        // Pattern files take their place whether or not they could be read.
        if (loaded || kind == LoadKind::pattern) {
            ++p;
            ++outcome.loadedCount;
        }
    }
    // The folder and the last chosen file follow the first chosen file, unless
    // it could not be loaded.
    if (!firstFailed) {
        outcome.lastChosenFile = chosen.getFirst().getFullPathName();
        outcome.listFolder = chosen.getFirst().getParentDirectory();
        setPatternFolder(processor, outcome.listFolder);
    }
    return outcome;
}

} // namespace kqv
