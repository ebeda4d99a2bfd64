#pragma once
// Paths that the menus and choosers hand to the file functions. Paths are
// UTF-8; the file functions take them in fixed buffers, and a path that does
// not fit is refused (with a status text for the user), never cut: a cut
// path would name another file.

#include <juce_core/juce_core.h>

class PluginProcessor;

namespace kqv {

constexpr size_t kMenuPathBufferSize = 256;     // patches, patterns, kits, maps, imports, samples
constexpr size_t kPatternFileBufferSize = 1024; // the pattern menu's import and export

// Whether the path's UTF-8 bytes and their terminator fit a buffer of that
// size (an empty path never does: there is nothing to hand on).
bool fitsPathBuffer(const juce::String& path, size_t bufferSize);

// The status text of a refused path.
juce::String pathTooLongMessage(const juce::String& path);

// What a file action of the menus does, as its failure names it.
enum class FileVerb { load, save, import, exportTo };

// The reason a file could not be read or written, in a few words: "disk
// full", "permission denied", ... from errno; empty for 0.
juce::String fileErrorReason(int errorNumber);

// The status text of a file action that failed: "Could not save
// Groove.kqv: disk full", naming the file without its folder. The reason
// comes from errorNumber (errno right after the action); without one, a
// save or export "could not be written" and a load or import read something
// that is "not a file it can read". When another file of the action failed
// (`fileAtFault`, a companion of a patch), it is named before the reason:
// "Could not load Groove.kqv: Groove.pcf: not a regular file". A save that
// found another save running in its folder (EWOULDBLOCK, `fileAtFault` the
// folder) names the folder: "another save in Patterns is still running".
juce::String fileFailureMessage(FileVerb verb, const juce::String& path, int errorNumber,
                                const juce::String& fileAtFault = {});

// What the last file action of this thread noted besides (fileNotes(): old
// files kept under other names, leftovers of interrupted saves left alone),
// the first four clauses and how many more, joined by "; "; empty when
// there is nothing.
juce::String fileNotesText();

// The status of a file action that went through the menus: the failure
// message when it failed, and the notes after it, or the notes alone after
// the file's name when it succeeded.
juce::String fileActionStatus(bool done, FileVerb verb, const juce::String& path, int errorNumber);

// A sample that could not be loaded: the sample loader tries several places,
// so the reason is what stands at the path: nothing, a folder, or a file
// that is not a regular one (a FIFO, a device).
juce::String sampleFailureMessage(const juce::File& file);

// A path as stored (either separator, possibly from another system) as a
// file here: juce::File() unless it is an absolute path.
juce::File fileOfStoredPath(const juce::String& path);

// Where the patch, pattern and kit choosers start: the processor's pattern
// folder, else the last chosen file, else the current pattern's name (the
// path of the patch or pattern file it came from or went to), the later
// taking the place of the earlier when set. With kitExtension every ".kqv"
// of the text becomes ".pcm" (the kit chooser).
juce::File patchStartLocation(const PluginProcessor& processor, const juce::String& lastChosenFile,
                              bool kitExtension = false);

// The pattern folder: where the patch choosers start and the patch lists
// look (the path as given).
void setPatternFolder(PluginProcessor& processor, const juce::File& folder);

} // namespace kqv
