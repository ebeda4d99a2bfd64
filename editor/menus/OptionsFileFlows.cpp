/*
 * Carries out what the save, map and import items do with the file a chooser returned. Every flow
 * first passes through accept. accept drops an empty choice, records the choice as the last chosen
 * file and refuses a path too long for the file functions' buffer, and only then marks the outcome
 * done. After that the flow hands the path as UTF-8 to the processor or to the pattern and kit
 * writers. The save flows first make sure the path ends in its extension.
 */
#include "editor/menus/OptionsFileFlows.h"

#include "editor/menus/MenuPaths.h"
#include "processor/PluginProcessor.h"

#include "patterns/KitFile.h"
#include "patterns/PatternTextFile.h"

#include <algorithm>

namespace kqv {
namespace {

const char kPatchExtension[] = ".kqv";
const char kKitExtension[] = ".pcm";
const char kParameterExtension[] = ".kqvp";

// The start of every flow: nothing for no file; the chosen file becomes the
// last chosen one; `path` must fit the buffer of the file functions.
bool accept(const juce::String& path, const juce::File& chosen, FileFlowOutcome& outcome)
{
    // An empty choice leaves the outcome as constructed: not done, with no last chosen file and no
    // status.
    if (chosen == juce::File())
        return false;
    // This is recorded before the length check, so even a refused path becomes the last chosen
    // file.
    outcome.lastChosenFile = chosen.getFullPathName();
    if (!fitsPathBuffer(path, kMenuPathBufferSize)) {
        outcome.status = pathTooLongMessage(path);
        return false;
    }
    outcome.done = true;
    return true;
}

} // namespace

juce::String pathWithExtension(const juce::File& chosen, const juce::String& extension)
{
    const juce::String path = chosen.getFullPathName();
    // The comparison ignores case: "song.KQV" is kept as it is, while "song" and "song.txt" become
    // "song.kqv" and "song.txt.kqv".
    return chosen.getFileExtension().toLowerCase() == extension ? path : path + extension;
}

FileFlowOutcome savePatchFiles(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome;
    const juce::String path = pathWithExtension(chosen, kPatchExtension);
    if (!accept(path, chosen, outcome))
        return outcome;
    processor.savePatch(path.toRawUTF8());
    // The saved patch's folder is returned as listFolder and is also passed to setPatternFolder.
    outcome.listFolder = chosen.getParentDirectory();
    setPatternFolder(processor, outcome.listFolder);
    return outcome;
}

FileFlowOutcome savePatternFile(PluginProcessor& processor, const juce::File& chosen, int pattern)
{
    FileFlowOutcome outcome;
    const juce::String path = pathWithExtension(chosen, kPatchExtension);
    // Without an engine, accept is never reached, so nothing is written and no last chosen file is
    // recorded.
    if (processor.engine == nullptr || !accept(path, chosen, outcome))
        return outcome;
    // The pattern is clamped into 0 to kPatternCount - 1 before it indexes both the engine's
    // patterns and patternNames.
    const int p = std::clamp(pattern, 0, kPatternCount - 1);
    writePatternTextFile(processor.engine->patterns[p], path.toRawUTF8());
    processor.patternNames[p] = path;
    return outcome;
}

FileFlowOutcome saveKitFiles(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome;
    const juce::String kitPath = pathWithExtension(chosen, kKitExtension);
    // The extension of the last part is ".pcm" in some mix of case now.
    const juce::String parameterPath = kitPath.dropLastCharacters(4) + kParameterExtension;
    // kitPath ends in ".pcm" in some case, so dropping four characters leaves the stem: "Kit.PCM"
    // and "Kit" both give "Kit.kqvp". Only this path is checked, and it is one character longer
    // than kitPath, so if it fits, kitPath fits too.
    if (processor.engine == nullptr || !accept(parameterPath, chosen, outcome))
        return outcome;
    processor.writeParameterFile(parameterPath.toRawUTF8());
    // The kit written out is the current pattern's, with the index clamped into the pattern range.
    const int c = std::clamp(processor.engine->currentPattern, 0, kPatternCount - 1);
    writeKitFile(processor.engine->kitPaths[c], kitPath.toRawUTF8());
    return outcome;
}

FileFlowOutcome loadMidiMap(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome;
    if (accept(chosen.getFullPathName(), chosen, outcome))
        processor.parseMidiMapFile(chosen.getFullPathName().toRawUTF8());
    return outcome;
}

FileFlowOutcome saveMidiMap(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome;
    if (accept(chosen.getFullPathName(), chosen, outcome))
        processor.writeMidiMapFile(chosen.getFullPathName().toRawUTF8());
    return outcome;
}

FileFlowOutcome importRebirthSong(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome;
    if (accept(chosen.getFullPathName(), chosen, outcome))
        processor.importRebirthPatterns(chosen.getFullPathName().toRawUTF8());
    return outcome;
}

FileFlowOutcome importTr909Dump(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome;
    if (!accept(chosen.getFullPathName(), chosen, outcome))
        return outcome;
    // Once the dump is imported, every one of the kPartCount parts is set to kModel909.
    processor.importTr909Sysex(chosen.getFullPathName().toRawUTF8());
    for (int part = 0; part < kPartCount; ++part)
        processor.setPartInstrument(part, kModel909);
    return outcome;
}

} // namespace kqv
