#pragma once
// What the options menu's save, MIDI map and import choosers do with the
// chosen file. Each takes the file the chooser returned; nothing happens for
// an empty file (cancelled). Paths that do not fit the file functions'
// buffers are refused, and actions that fail are reported, with a status
// text; either way the flow changes nothing else.

#include "editor/menus/choosers/MenuPaths.h"

#include <juce_core/juce_core.h>

#include <functional>

class PluginProcessor;

namespace kqv {

struct FileFlowOutcome {
    // The action was carried out and succeeded.
    bool done = false;
    // The chosen file: the editor's last chosen file from now on (empty when
    // nothing was chosen or the action failed).
    juce::String lastChosenFile;
    // "Save Patch...": the folder the patch list (kqvPatchList) is set to and
    // refreshed, now also the processor's pattern folder.
    juce::File listFolder;
    // What the user is told: why a path was refused or the action failed.
    juce::String status;
};

// The common frame of a flow on one chosen file: nothing for no file; `path`
// (the path the flow writes or reads, which may differ from the chosen one)
// is refused with a status text when it does not fit a buffer of
// `bufferSize` bytes; else `action` runs with it. When it returns false the
// status names the file and the reason (errno right after it) and the
// outcome changes nothing else (an old file that a failed save could not
// put back is named: "...; Groove.kqvp kept as <name>"); when it succeeds the flow is done and the
// chosen file becomes the last chosen one if `remember` is set.
FileFlowOutcome runOnChosenFile(const juce::File& chosen, const juce::String& path, size_t bufferSize,
                                bool remember, FileVerb verb, const std::function<bool(const char* path)>& action);

// The chosen path with the item's extension (".kqv", ".pcm"): kept when the
// extension of its last part equals it in any mix of case, else appended.
// Only the last part counts: a folder named "my.kqv.files" is no extension.
juce::String pathWithExtension(const juce::File& chosen, const juce::String& extension);

// The files a save item (2, 4, 6, 16) writes for the chosen file, under
// their final names: the patch's four and the kit's two as filesOfSet names
// them (the chosen file first), or the one file. Empty for other items, for
// no file, and for a patch or kit whose names would be too long.
juce::StringArray filesSavedBy(int item, const juce::File& chosen);

// "Save Patch...": the patch's four files of the chosen name (".kqv" added
// when missing); the folder becomes the pattern folder.
FileFlowOutcome savePatchFiles(PluginProcessor& processor, const juce::File& chosen);
// "Save Pattern...": the record of `pattern` (the pattern that was current
// when the item was chosen) into the chosen file (".kqv" added when
// missing), which becomes that pattern's name.
FileFlowOutcome savePatternFile(PluginProcessor& processor, const juce::File& chosen, int pattern);
// "Save Kit...": the kit file under the chosen name (".pcm" added when
// missing) and the parameter file beside it, the base name with ".kqvp".
FileFlowOutcome saveKitFiles(PluginProcessor& processor, const juce::File& chosen);
// "Load MIDI CC Map" and "Save MIDI CC Map" (the file as chosen, no
// extension added).
FileFlowOutcome loadMidiMap(PluginProcessor& processor, const juce::File& chosen);
FileFlowOutcome saveMidiMap(PluginProcessor& processor, const juce::File& chosen);
// "Import Rebirth Patterns": the song's 808 and 909 patterns.
FileFlowOutcome importRebirthSong(PluginProcessor& processor, const juce::File& chosen);
// "Import TR-909 Sysex": the dump's patterns; then every part plays its 909
// model (not when nothing could be imported).
FileFlowOutcome importTr909Dump(PluginProcessor& processor, const juce::File& chosen);

} // namespace kqv
