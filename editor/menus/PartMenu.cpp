/*
 * Builds a part's menu and carries out its choices. The menu holds one item per instrument model,
 * a sample chooser item, and the sample entries of a MenuFileList snapshot. Choosing a model
 * writes the part's select parameter as the model's number over 16. Choosing a sample entry loads
 * it into the part for the current pattern. Only when that load succeeds is the part switched to
 * the kit model and the sample's folder made the sample folder.
 */
#include "editor/menus/PartMenu.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cstring>

namespace kqv {
namespace {

struct ModelItem {
    int id;
    const char* text; // empty for the sampler item, whose text names the sample
    int model;
};

// The sampler item is recognised by its model, kModelKit, and takes its text from the part's kit
// path rather than from this table.
const ModelItem kModelItems[] = {
    {kPart505Item, "505 PCM", kModel505},
    {kPart606Item, "606 Analog Emulation", kModel606},
    {kPart707Item, "707 PCM", kModel707},
    {kPart727Item, "727 PCM", kModel727},
    {kPart808Item, "808 Analog Emulation", kModel808},
    {kPart909Item, "909 Analog Emulation", kModel909},
    {kPartSamplerItem, "", kModelKit},
};

int clampPart(int part)
{
    return std::clamp(part, 0, kPartCount - 1);
}

// The kit path, read no further than its buffer.
juce::String kitPathOf(const KitRow& kit, int part)
{
    // The part is clamped, so an out-of-range part reads the first or last entry of the row.
    const char* path = kit[clampPart(part)];
    // memchr keeps the read within kKitPathSize bytes; a path with no terminator in that span
    // reads as empty.
    const void* end = std::memchr(path, 0, kKitPathSize);
    const size_t length = end != nullptr ? size_t(static_cast<const char*>(end) - path) : 0;
    return juce::String::fromUTF8(path, int(length));
}

float selectValueOf(int model)
{
    // For example, model 5 gives 5 / 16 = 0.3125.
    return float(model) / 16.0f;
}

} // namespace

juce::String partSamplePath(const KitRow& kit, int part)
{
    const juce::String path = kitPathOf(kit, part);
    // Only a path holding a folder separator counts as a sample; a bare name gives an empty path,
    // and the sampler item then shows no sample name.
    return path.containsAnyOf("\\/") ? path : juce::String();
}

juce::String samplerItemText(const KitRow& kit, int part)
{
    const juce::String path = partSamplePath(kit, part);
    return path.isEmpty() ? juce::String("PCM Sampler") : "PCM Sampler (" + lastPathPart(path) + ")";
}

MenuModel buildPartMenu(const KitRow& kit, int part, const MenuFileList& samples)
{
    MenuModel m;
    for (const ModelItem& item : kModelItems)
        m.push_back(MenuItem::item(item.id, item.model == kModelKit ? samplerItemText(kit, part) : item.text));
    addSeparator(m);
    m.push_back(MenuItem::item(kPartChooseSampleItem, "Load / Preview Sample"));
    addSeparator(m);
    addFileItems(m, samples, kFirstSampleItem);
    // The empty() test covers a list that is never empty here; the pop removes the trailing
    // separator when addFileItems added nothing.
    if (!m.empty() && m.back().separator)
        m.pop_back();
    return m;
}

PartMenuOutcome handlePartMenuResult(PluginProcessor& processor, int part, int result, const MenuFileList& samples)
{
    PartMenuOutcome outcome;
    // Without an engine, or with a part outside 0 to kPartCount - 1, no choice has any effect.
    if (processor.engine == nullptr || part < 0 || part >= kPartCount)
        return outcome;
    const int select = kBDselect + part;
    for (const ModelItem& item : kModelItems)
        if (result == item.id) {
            setHostParameterNotifyingHost(processor, select, selectValueOf(item.model));
            return outcome;
        }
    // The "more" entry counts only when the shown list had more files. chooserStart is set only
    // for it, so the plain chooser item keeps the chooser's own start.
    if (result == kPartChooseSampleItem || (result == kMoreFilesItem && samples.more > 0)) {
        outcome.opensChooser = true;
        if (result == kMoreFilesItem)
            outcome.chooserStart = samples.folder;
        return outcome;
    }
    const juce::File* shown = samples.fileOfItem(result, kFirstSampleItem);
    if (shown == nullptr)
        return outcome;
    const juce::File& file = *shown;
    const juce::String path = file.getFullPathName();
    // The length is checked before loading, so an over-long path gives a status message and no
    // load is tried.
    if (!fitsPathBuffer(path, kMenuPathBufferSize)) {
        outcome.status = pathTooLongMessage(path);
        return outcome;
    }
    if (!processor.loadSample(part, processor.getCurrentPattern(), path.toRawUTF8())) {
        outcome.status = sampleFailureMessage(file);
        return outcome;
    }
    // On success the host is notified of the select change. A failed load returns above, leaving
    // the model and the sample folder unchanged.
    setHostParameterNotifyingHost(processor, select, selectValueOf(kModelKit));
    processor.setSampleFolder(file.getParentDirectory());
    return outcome;
}

} // namespace kqv
