#include "editor/menus/choosers/OptionsFileFlows.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/OptionsMenu.h"
#include "processor/PluginProcessor.h"

#include "patterns/KitFile.h"
#include "processor/formats/PatchFiles.h"
#include "patterns/PatternTextFile.h"

#include <algorithm>
#include <cerrno>

namespace kqv {
namespace {

const char kPatchExtension[] = ".kqv";
const char kKitExtension[] = ".pcm";
const char kParameterExtension[] = ".kqvp";

} // namespace

FileFlowOutcome runOnChosenFile(const juce::File& chosen, const juce::String& path, size_t bufferSize,
                                bool remember, FileVerb verb, const std::function<bool(const char* path)>& action)
{
    FileFlowOutcome outcome;
    if (chosen == juce::File())
        return outcome;
    if (!fitsPathBuffer(path, bufferSize)) {
        outcome.status = pathTooLongMessage(path);
        return outcome;
    }
    errno = 0;
    if (!action(path.toRawUTF8())) {
        outcome.status = fileFailureMessage(verb, path, errno);
        return outcome;
    }
    if (remember)
        outcome.lastChosenFile = chosen.getFullPathName();
    outcome.done = true;
    return outcome;
}

juce::String pathWithExtension(const juce::File& chosen, const juce::String& extension)
{
    const juce::String path = chosen.getFullPathName();
    return chosen.getFileExtension().toLowerCase() == extension ? path : path + extension;
}

namespace {

// "Save Kit...": the kit file under the chosen name (extension added), the
// parameter file in place of its extension.
juce::String kitParameterPath(const juce::String& kitPath)
{
    return kitPath.dropLastCharacters(4) + kParameterExtension;
}

} // namespace

juce::StringArray filesSavedBy(int item, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    switch (item) {
    case kSavePatchItem: {
        const juce::String path = pathWithExtension(chosen, kPatchExtension);
        juce::StringArray files{path};
        for (const char* extension : {".kqvp", ".pcm", ".pcf"}) {
            char companion[kPatchPathSize];
            if (companionPath(path.toRawUTF8(), kPatchExtension, extension, companion))
                files.add(juce::String::fromUTF8(companion));
        }
        return files;
    }
    case kSavePatternItem: return {pathWithExtension(chosen, kPatchExtension)};
    case kSaveKitItem: {
        const juce::String kitPath = pathWithExtension(chosen, kKitExtension);
        return {kitPath, kitParameterPath(kitPath)};
    }
    case kSaveMidiMapItem: return {chosen.getFullPathName()};
    default: return {};
    }
}

FileFlowOutcome savePatchFiles(PluginProcessor& processor, const juce::File& chosen)
{
    FileFlowOutcome outcome = runOnChosenFile(chosen, pathWithExtension(chosen, kPatchExtension),
                                              kMenuPathBufferSize, true, FileVerb::save,
                                              [&](const char* path) { return processor.savePatch(path); });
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
    const Pattern record = processor.readEngine([p](const Synth808& engine) { return engine.patterns[p]; });
    return runOnChosenFile(chosen, pathWithExtension(chosen, kPatchExtension), kMenuPathBufferSize, true,
                           FileVerb::save, [&](const char* path) {
                               if (writePatternTextFile(record, path) == 0)
                                   return false;
                               processor.setPatternName(p, juce::String::fromUTF8(path));
                               return true;
                           });
}

FileFlowOutcome saveKitFiles(PluginProcessor& processor, const juce::File& chosen)
{
    if (processor.engine == nullptr)
        return {};
    const juce::String kitPath = pathWithExtension(chosen, kKitExtension);
    // The extension of the last part is ".pcm" in some mix of case now; the
    // parameter file takes its place, one byte longer, so the kit path must
    // fit a byte less.
    const juce::String parameterPath = kitParameterPath(kitPath);
    return runOnChosenFile(chosen, kitPath, kMenuPathBufferSize - 1, true, FileVerb::save, [&](const char* path) {
        return processor.saveKitFiles(path, parameterPath.toRawUTF8());
    });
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
                               for (int part = 0; part < kPartCount; ++part)
                                   processor.setPartInstrument(part, kModel909);
                               return true;
                           });
}

} // namespace kqv
