#pragma once
// "Load Patch...", "Load Pattern..." and "Load Kit...": a chooser whose
// preview loads each selected file into the current pattern at once, so the
// user hears every candidate. Opening takes a snapshot of the pattern (only
// its record for patterns); a cancel puts it back. Files chosen with OK land
// in consecutive patterns from the current one on, none beyond 126. A chosen
// file that cannot be loaded is reported; when it is the first, its pattern
// goes back to the snapshot and the folder and last chosen file stay as they
// were.
//
// The editor makes a session when it opens the chooser and hands the chosen
// files to finish() in the chooser's callback. A session dropped unfinished,
// because its chooser closed with the editor, puts the snapshot back too.

#include <juce_core/juce_core.h>

class PluginProcessor;

namespace kqv {

enum class LoadKind { patch, pattern, kit };

// The last pattern that chosen files are loaded into.
constexpr int kLastLoadPattern = 126;

struct LoadOutcome {
    bool cancelled = true;
    // The first chosen file: the editor's last chosen file from now on
    // (empty when it could not be loaded).
    juce::String lastChosenFile;
    // Its folder, now the processor's pattern folder: the folder the patch
    // lists (patchList, kqvPatchList) are set to and refreshed.
    juce::File listFolder;
    int loadedCount = 0; // chosen files that took a pattern
    // A status text for the user: the first file that was refused or could
    // not be loaded, and why.
    juce::String status;
};

// One file into the current pattern with the loader of the kind: the patch
// or kit loader of the processor, or the pattern file reader into the
// current pattern record. The loader's result; false, with `status` naming
// the file and the reason, for a path that does not fit the file functions'
// buffer or a file that could not be loaded.
bool loadIntoCurrentPattern(PluginProcessor& processor, LoadKind kind, const juce::File& file,
                            juce::String* status = nullptr);

class PreviewLoadSession {
public:
    PreviewLoadSession(PluginProcessor& processor, LoadKind kind);
    ~PreviewLoadSession();
    PreviewLoadSession(const PreviewLoadSession&) = delete;
    PreviewLoadSession& operator=(const PreviewLoadSession&) = delete;

    LoadKind getKind() const { return kind; }

    // The chooser's result: no files (cancelled) restores the snapshot.
    LoadOutcome finish(const juce::Array<juce::File>& chosen);

private:
    void restore();

    PluginProcessor& processor;
    const LoadKind kind;
    bool finished = false;
};

} // namespace kqv
