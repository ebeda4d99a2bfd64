/*
 * Runs one part's sample chooser as a session. The constructor sets a process-wide open flag,
 * takes the sample snapshot and records the current pattern as the preview bank. finish() either
 * restores the snapshot (cancel) or loads the chosen files into consecutive parts. The destructor
 * restores the snapshot when finish() never ran, then clears the flag. The order is open(), show
 * the request, finish(), then destroy.
 */
#include "editor/menus/choosers/SampleChooser.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/PatternSnapshot.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace kqv {
namespace {

constexpr float kSamplerSelectValue = kModelKit / 16.0f;

// One flag for the whole process: the constructor sets it and the destructor clears it, and open()
// refuses while it is set.
bool& chooserOpen()
{
    static bool open = false;
    return open;
}

} // namespace

ChooserRequest sampleChooserRequest(const PluginProcessor& processor, const juce::String& partSamplePath)
{
    ChooserRequest r;
    r.title = "Select Sample";
    r.filters = "*.wav;*.aif;*.aiff";
    r.flags = kOpenFilesWithPreviewFlags;
    r.editorAsParent = true;
    r.preview = PreviewKind::sample;
    r.start = processor.getSampleFolder();
    const juce::File last = fileOfStoredPath(partSamplePath);
    // The start moves from the sample folder to the last sample path only when that path is
    // absolute and names something that exists.
    if (last != juce::File() && last.exists())
        r.start = last;
    return r;
}

std::unique_ptr<SampleChooserSession> SampleChooserSession::open(PluginProcessor& processor, int part)
{
    if (chooserOpen() || processor.engine == nullptr)
        return nullptr;
    // Built with new because the constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<SampleChooserSession>(new SampleChooserSession(processor, part));
}

bool SampleChooserSession::isOpen()
{
    return chooserOpen();
}

SampleChooserSession::SampleChooserSession(PluginProcessor& p, int partIndex)
    : processor(p), part(std::clamp(partIndex, 0, kPartCount - 1))
{
    chooserOpen() = true;
    takeSampleSnapshot(processor);
    // Fixed at open, so the previews keep loading into this pattern even if the current one
    // changes.
    bank = processor.getCurrentPattern();
}

SampleChooserSession::~SampleChooserSession()
{
    // After finish() the state is already final, so only an unfinished session restores the
    // snapshot.
    if (!finished)
        restoreSampleSnapshot(processor);
    chooserOpen() = false;
}

SampleChooserOutcome SampleChooserSession::finish(const juce::Array<juce::File>& chosen)
{
    SampleChooserOutcome outcome;
    // A second call returns a cancelled outcome and changes nothing.
    if (finished)
        return outcome;
    finished = true;
    // No file, or an empty first file, counts as a cancel.
    if (chosen.isEmpty() || chosen.getFirst() == juce::File()) {
        restoreSampleSnapshot(processor);
        return outcome;
    }
    outcome.cancelled = false;

    // The previews' loads are replaced by these; the snapshot stays as it is.
    const int b = processor.getCurrentPattern();
    // Files past the last part are dropped: with part = kPartCount - 3 and five files, only three
    // are loaded.
    for (int j = 0; j < chosen.size() && part + j < kPartCount; ++j) {
        const int k = part + j;
        const juce::String path = chosen[j].getFullPathName();
        juce::String failure;
        if (!fitsPathBuffer(path, kMenuPathBufferSize))
            failure = pathTooLongMessage(path);
        else if (!processor.loadSample(k, b, path.toRawUTF8()))
            failure = sampleFailureMessage(chosen[j]);
        if (failure.isNotEmpty()) {
            // Only the first failure is reported; later ones still leave their parts unloaded.
            if (outcome.status.isEmpty())
                outcome.status = failure;
            // The previews loaded into the first file's part: it gets back
            // the sample it had before the chooser opened.
            if (j == 0)
                restoreSnapshotSample(processor, k);
            continue;
        }
        // Each part that loaded gets its select parameter set through the host and becomes the
        // engine's edit part, so the last part loaded is left selected for editing.
        setHostParameterNotifyingHost(processor, kBDselect + k, kSamplerSelectValue);
        processor.editEngine([k](Synth808& engine) { engine.editPart = k + 1; });
        // The sample folder and its list follow the first chosen file, once
        // it has loaded.
        if (j == 0) {
            // Only the first file moves the sample folder, and only when it has loaded.
            outcome.listFolder = chosen.getFirst().getParentDirectory();
            processor.setSampleFolder(outcome.listFolder);
        }
    }
    return outcome;
}

} // namespace kqv
