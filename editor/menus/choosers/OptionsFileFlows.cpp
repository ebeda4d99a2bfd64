/*
 * Runs the options menu's save, MIDI map and import actions on the file a chooser returned. Each
 * flow works out the path it will write or read, adding an extension where the item needs one, and
 * then goes through runOnChosenFile. That function drops an empty choice, refuses a path too long
 * for its buffer, resets errno and the noted file at fault, runs the action, and turns the result
 * into a status text. Patch and kit saves take their path from filesOfSet and must fit one byte
 * less. filesSavedBy gives the same final names, so the replace question can be asked before
 * anything is written.
 */
#include "editor/menus/choosers/OptionsFileFlows.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/OptionsMenu.h"
#include "processor/PluginProcessor.h"

#include "patterns/PatternTextFile.h"
#include "processor/formats/FileSetNames.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"

#include <algorithm>
#include <cerrno>

namespace kqv {
namespace {

const char kPatchExtension[] = ".kqv";

} // namespace

FileFlowOutcome runOnChosenFile(const juce::File& chosen, const juce::String& path, size_t bufferSize,
                                bool remember, FileVerb verb, const std::function<bool(const char* path)>& action)
{
    // Left at its defaults (done false, no status, no last file) for a cancelled choice, which
    // then changes nothing and tells the user nothing.
    FileFlowOutcome outcome;
    if (chosen == juce::File())
        return outcome;
    if (!fitsPathBuffer(path, bufferSize)) {
        outcome.status = pathTooLongMessage(path);
        return outcome;
    }
    // Both resets come right before the action, so the errno and file at fault read afterwards
    // belong to this action alone; with errno still 0, fileFailureMessage falls back to its
    // generic reason.
    errno = 0;
    forgetFileAtFault();
    const bool done = action(path.toRawUTF8());
    // Set on success too: fileActionStatus then gives the file name and any notes, so a done
    // outcome can still carry a status.
    outcome.status = fileActionStatus(done, verb, path, errno);
    if (!done)
        return outcome;
    // The chosen file is remembered, not `path`: choosing "/x/Groove" and saving "/x/Groove.kqv"
    // remembers "/x/Groove".
    if (remember)
        outcome.lastChosenFile = chosen.getFullPathName();
    outcome.done = true;
    return outcome;
}

juce::String pathWithExtension(const juce::File& chosen, const juce::String& extension)
{
    const juce::String path = chosen.getFullPathName();
    // `extension` must be lowercase with its dot, since only the file's side is lowercased.
    // "Song.KQV" stays as it is, "Song" becomes "Song.kqv", and "Song.txt" becomes "Song.txt.kqv".
    return chosen.getFileExtension().toLowerCase() == extension ? path : path + extension;
}

namespace {

juce::StringArray filesOfChosenSet(FileSet set, const juce::File& chosen)
{
    juce::StringArray files;
    // filesOfSet works on the chosen path's UTF-8 bytes; an empty result stays empty here.
    for (const std::string& file : filesOfSet(set, chosen.getFullPathName().toRawUTF8()))
        files.add(juce::String::fromUTF8(file.c_str()));
    return files;
}

// A patch or kit save: the set's first file, which names the set. Each
// other file's name is at most one byte longer (".kqvp" for ".kqv" or
// ".pcm"), so that file must fit a byte less.
FileFlowOutcome saveSet(FileSet set, const juce::File& chosen, const std::function<bool(const char* path)>& save)
{
    const juce::StringArray files = filesOfChosenSet(set, chosen);
    // When filesOfSet gives no names, the chosen name with the set's extension stands in, so the
    // path check still has a path to judge and name in its status.
    const juce::String path =
        files.isEmpty() ? pathWithExtension(chosen, set == FileSet::patch ? ".kqv" : ".pcm") : files[0];
    return runOnChosenFile(chosen, path, kMenuPathBufferSize - 1, true, FileVerb::save, save);
}

} // namespace

// Gives the same names the matching save writes, so the replace question names exactly the files
// that would be replaced.
juce::StringArray filesSavedBy(int item, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    switch (item) {
    case kSavePatchItem: return filesOfChosenSet(FileSet::patch, chosen);
    // A pattern file takes the same ".kqv" extension as a patch.
    case kSavePatternItem: return {pathWithExtension(chosen, kPatchExtension)};
    case kSaveKitItem: return filesOfChosenSet(FileSet::kit, chosen);
    // A MIDI map is written under the chosen name exactly, with no extension added.
    case kSaveMidiMapItem: return {chosen.getFullPathName()};
    default: return {};
    }
}

FileFlowOutcome savePatchFiles(PluginProcessor& processor, const juce::File& chosen)
{
    // The lambda runs synchronously inside runOnChosenFile, so capturing `processor` by reference
    // is enough.
    FileFlowOutcome outcome =
        saveSet(FileSet::patch, chosen, [&](const char* path) { return processor.savePatch(path); });
    // The pattern folder moves only after a successful save; a refused or failed save leaves it
    // where it was.
    if (outcome.done) {
        outcome.listFolder = chosen.getParentDirectory();
        setPatternFolder(processor, outcome.listFolder);
    }
    return outcome;
}

FileFlowOutcome savePatternFile(PluginProcessor& processor, const juce::File& chosen, int pattern)
{
    // Without an engine the outcome is the default one, with no status, exactly like a cancelled
    // choice.
    if (processor.engine == nullptr)
        return {};
    // Clamped into the engine's pattern range: for example -1 becomes 0, and kPatternCount becomes
    // kPatternCount - 1.
    const int p = std::clamp(pattern, 0, kPatternCount - 1);
    // The record is copied out of the engine by value before the write, so the file holds the
    // pattern as it stood at this moment.
    const Pattern record = processor.readEngine([p](const Synth808& engine) { return engine.patterns[p]; });
    return runOnChosenFile(chosen, pathWithExtension(chosen, kPatchExtension), kMenuPathBufferSize, true,
                           FileVerb::save, [&](const char* path) {
                               // A zero result counts as a failed write; runOnChosenFile then
                               // reports it using the errno left behind.
                               if (writePatternTextFile(record, path) == 0)
                                   return false;
                               // The pattern takes as its name the path actually written,
                               // extension included.
                               processor.setPatternName(p, juce::String::fromUTF8(path));
                               return true;
                           });
}

FileFlowOutcome saveKitFiles(PluginProcessor& processor, const juce::File& chosen)
{
    if (processor.engine == nullptr)
        return {};
    return saveSet(FileSet::kit, chosen, [&](const char* path) { return processor.saveKit(path); });
}

FileFlowOutcome loadMidiMap(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true, FileVerb::load,
                           [&](const char* path) { return processor.parseMidiMapFile(path); });
}

FileFlowOutcome saveMidiMap(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true, FileVerb::save,
                           [&](const char* path) { return processor.writeMidiMapFile(path); });
}

FileFlowOutcome importRebirthSong(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true, FileVerb::import,
                           [&](const char* path) { return processor.importRebirthPatterns(path); });
}

FileFlowOutcome importTr909Dump(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true, FileVerb::import,
                           [&](const char* path) {
                               if (!processor.importTr909Sysex(path))
                                   return false;
                               // Every part is switched to the 909 model only after a successful
                               // import; a failed import leaves all the parts as they were.
                               for (int part = 0; part < kPartCount; ++part)
                                   processor.setPartInstrument(part, kModel909);
                               return true;
                           });
}

} // namespace kqv
