/*
 * Loads the file a chooser has selected, as the selection changes, so the user can hear it.
 * FilePreview handles the common checks: a processor must be set, the selection must be an
 * existing file, and its path must fit the buffer. It then calls the subclass's loadPreview. The
 * sample preview loads into the part and bank given to prepare(); the patch, kit and pattern
 * previews load through loadIntoCurrentPattern. Refusals and failures reach onStatus only when it
 * is set.
 */
#include "editor/previews/FilePreviews.h"

#include "editor/menus/choosers/LoadWithPreview.h"
#include "editor/menus/choosers/MenuPaths.h"
#include "processor/PluginProcessor.h"

namespace {
constexpr int kPreviewSize = 20;
}

FilePreview::FilePreview()
{
    // The preview is kept small: it draws nothing and only needs to exist for the chooser.
    setSize(kPreviewSize, kPreviewSize);
}

void FilePreview::selectedFileChanged(const juce::File& file)
{
    // Nothing loads until setProcessor() or prepare() has run, nor for a folder or a path that
    // does not exist.
    if (processor == nullptr || !file.existsAsFile())
        return;
    if (!kqv::fitsPathBuffer(file.getFullPathName(), kqv::kMenuPathBufferSize)) {
        if (onStatus)
            onStatus(kqv::pathTooLongMessage(file.getFullPathName()));
        return;
    }
    juce::String failure;
    if (!loadPreview(*processor, file, failure) && onStatus)
        onStatus(failure);
}

// Must run before the chooser shows, because loadPreview uses part and bank exactly as they are
// given here.
void SamplePreviewComponent::prepare(PluginProcessor* p, int partIndex, int bankIndex)
{
    setProcessor(p);
    part = partIndex;
    bank = bankIndex;
}

bool SamplePreviewComponent::loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure)
{
    if (processor.loadSample(part, bank, file.getFullPathName().toRawUTF8()))
        return true;
    failure = kqv::sampleFailureMessage(file);
    return false;
}

bool PatchPreviewComponent::loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure)
{
    return kqv::loadIntoCurrentPattern(processor, kqv::LoadKind::patch, file, &failure);
}

bool KitPreviewComponent::loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure)
{
    return kqv::loadIntoCurrentPattern(processor, kqv::LoadKind::kit, file, &failure);
}

bool PatternPreviewComponent::loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure)
{
    return kqv::loadIntoCurrentPattern(processor, kqv::LoadKind::pattern, file, &failure);
}
