#include "editor/menus/choosers/OptionsFileFlows.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "processor/PluginProcessor.h"

#include "patterns/KitFile.h"
#include "patterns/PatternTextFile.h"

#include <algorithm>

namespace kqv {
namespace {

const char kPatchExtension[] = ".kqv";
const char kKitExtension[] = ".pcm";
const char kParameterExtension[] = ".kqvp";

int currentPatternOf(const PluginProcessor& processor)
{
    return processor.getCurrentPattern();
}

} // namespace

FileFlowOutcome runOnChosenFile(const juce::File& chosen, const juce::String& path, size_t bufferSize,
                                bool remember, const std::function<void(const char* path)>& action)
{
    FileFlowOutcome outcome;
    if (chosen == juce::File())
        return outcome;
    if (remember)
        outcome.lastChosenFile = chosen.getFullPathName();
    if (!fitsPathBuffer(path, bufferSize)) {
        outcome.status = pathTooLongMessage(path);
        return outcome;
    }
    action(path.toRawUTF8());
    outcome.done = true;
    return outcome;
}

juce::String pathWithExtension(const juce::File& chosen, const juce::String& extension)
{
    const juce::String path = chosen.getFullPathName();
    return chosen.getFileExtension().toLowerCase() == extension ? path : path + extension;
}

FileFlowOutcome savePatchFiles(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome = runOnChosenFile(chosen, pathWithExtension(chosen, kPatchExtension),
                                              kMenuPathBufferSize, true,
                                              [&](const char* path) { processor.savePatch(path); });
    if (outcome.done) {
        outcome.listFolder = chosen.getParentDirectory();
        setPatternFolder(processor, outcome.listFolder);
    }
    return outcome;
}

FileFlowOutcome savePatternFile(PluginProcessor& processor, const juce::File& chosen, int pattern)
{
    if (processor.engine == nullptr)
        return {};
    const int p = std::clamp(pattern, 0, kPatternCount - 1);
    return runOnChosenFile(chosen, pathWithExtension(chosen, kPatchExtension), kMenuPathBufferSize, true,
                           [&](const char* path) {
                               writePatternTextFile(processor.engine->patterns[p], path);
                               processor.patternNames[p] = juce::String::fromUTF8(path);
                           });
}

FileFlowOutcome saveKitFiles(PluginProcessor& processor, const juce::File& chosen)
{
    if (processor.engine == nullptr)
        return {};
    const juce::String kitPath = pathWithExtension(chosen, kKitExtension);
    // The extension of the last part is ".pcm" in some mix of case now; the
    // parameter file takes its place.
    const juce::String parameterPath = kitPath.dropLastCharacters(4) + kParameterExtension;
    return runOnChosenFile(chosen, parameterPath, kMenuPathBufferSize, true, [&](const char* path) {
        processor.writeParameterFile(path);
        writeKitFile(processor.engine->kitPaths[currentPatternOf(processor)], kitPath.toRawUTF8());
    });
}

FileFlowOutcome loadMidiMap(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true,
                           [&](const char* path) { processor.parseMidiMapFile(path); });
}

FileFlowOutcome saveMidiMap(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true,
                           [&](const char* path) { processor.writeMidiMapFile(path); });
}

FileFlowOutcome importRebirthSong(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true,
                           [&](const char* path) { processor.importRebirthPatterns(path); });
}

FileFlowOutcome importTr909Dump(PluginProcessor& processor, const juce::File& chosen)
{
    return runOnChosenFile(chosen, chosen.getFullPathName(), kMenuPathBufferSize, true, [&](const char* path) {
        processor.importTr909Sysex(path);
        for (int part = 0; part < kPartCount; ++part)
            processor.setPartInstrument(part, kModel909);
    });
}

} // namespace kqv
