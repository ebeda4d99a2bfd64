#pragma once
// What the options menu's save, MIDI map and import choosers do with the
// chosen file. Each takes the file the chooser returned; nothing happens for
// an empty file (cancelled). Paths that do not fit the file functions'
// buffers are refused with a status text.

#include <juce_core/juce_core.h>

#include <functional>

class PluginProcessor;

namespace kqv {

struct FileFlowOutcome {
    bool done = false;
    // The chosen file: the editor's last chosen file from now on (empty when
    // nothing was chosen).
    juce::String lastChosenFile;
    // "Save Patch...": the folder the patch list (kqvPatchList) is set to and
    // refreshed, now also the processor's pattern folder.
    juce::File listFolder;
    juce::String status;
};

// The common frame of a flow on one chosen file: nothing for no file; the
// chosen file becomes the last chosen one when `remember` is set; `path`
// (the path the flow writes, which may differ from the chosen one) is
// refused with a status text when it does not fit a buffer of `bufferSize`
// bytes; else `action` runs with it and the flow is done.
FileFlowOutcome runOnChosenFile(const juce::File& chosen, const juce::String& path, size_t bufferSize,
                                bool remember, const std::function<void(const char* path)>& action);

// The chosen path with the item's extension (".kqv", ".pcm"): kept when the
// extension of its last part equals it in any mix of case, else appended.
// Only the last part counts: a folder named "my.kqv.files" is no extension.
juce::String pathWithExtension(const juce::File& chosen, const juce::String& extension);

// "Save Patch...": the patch's four files under the chosen name (".kqv"
// added when missing); the folder becomes the pattern folder.
FileFlowOutcome savePatchFiles(PluginProcessor& processor, const juce::File& chosen);
// "Save Pattern...": the record of `pattern` (the pattern that was current
// when the item was chosen) into the chosen file (".kqv" added when
// missing), which becomes that pattern's name.
FileFlowOutcome savePatternFile(PluginProcessor& processor, const juce::File& chosen, int pattern);
// "Save Kit...": the kit file under the chosen name (".pcm" added when
// missing) and the parameter file beside it, the same name with ".kqvp" in
// place of the extension.
FileFlowOutcome saveKitFiles(PluginProcessor& processor, const juce::File& chosen);
// "Load MIDI CC Map" and "Save MIDI CC Map" (the file as chosen, no
// extension added; a file that cannot be written is skipped silently).
FileFlowOutcome loadMidiMap(PluginProcessor& processor, const juce::File& chosen);
FileFlowOutcome saveMidiMap(PluginProcessor& processor, const juce::File& chosen);
// "Import Rebirth Patterns": the song's 808 and 909 patterns.
FileFlowOutcome importRebirthSong(PluginProcessor& processor, const juce::File& chosen);
// "Import TR-909 Sysex": the dump's patterns; then every part plays its 909
// model.
FileFlowOutcome importTr909Dump(PluginProcessor& processor, const juce::File& chosen);

} // namespace kqv
