#include "editor/menus/choosers/MenuPaths.h"

#include "editor/menus/MenuModel.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SamplePathCandidates.h"

#include <algorithm>

namespace kqv {

bool fitsPathBuffer(const juce::String& path, size_t bufferSize)
{
    const size_t bytes = path.getNumBytesAsUTF8();
    return bytes > 0 && bytes < bufferSize;
}

juce::String pathTooLongMessage(const juce::String& path)
{
    return "Path too long: " + lastPathPart(path);
}

juce::File fileOfStoredPath(const juce::String& path)
{
    const juce::String native = nativeSeparators(path);
    return juce::File::isAbsolutePath(native) ? juce::File(native) : juce::File();
}

juce::File patchStartLocation(const PluginProcessor& processor, const juce::String& lastChosenFile,
                              bool kitExtension)
{
    juce::String location = processor.patternFolder.getFullPathName();
    if (lastChosenFile.isNotEmpty())
        location = lastChosenFile;
    if (processor.engine != nullptr) {
        const int current = processor.getCurrentPattern();
        if (processor.patternNames[current].isNotEmpty())
            location = processor.patternNames[current];
    }
    if (kitExtension)
        location = location.replace(".kqv", ".pcm");
    const juce::File file = fileOfStoredPath(location);
    return file != juce::File() ? file : processor.patternFolder;
}

void setPatternFolder(PluginProcessor& processor, const juce::File& folder)
{
    processor.patternFolder = folder;
}

} // namespace kqv
