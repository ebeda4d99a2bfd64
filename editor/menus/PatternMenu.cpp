/*
 * Builds the pattern menu and carries out its chosen item. Import and export only report that a
 * chooser must open: patternMenuChooser describes that chooser, and importPatternFile or
 * exportPatternFile then acts on the file it returns. Copy and paste go through the pattern
 * snapshot, and the other edit items are handed to the engine as commands under their own ids.
 * Each entry point that touches the processor returns early, doing nothing, when it has no engine.
 */
#include "editor/menus/PatternMenu.h"

#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/PatternSnapshot.h"
#include "processor/PluginProcessor.h"

#include "patterns/PatternTextFile.h"

#include <algorithm>

namespace kqv {
namespace {

// Pairs an item id with its label, so each table below lists its items in menu order.
struct ItemText {
    int id;
    const char* text;
};

const ItemText kPatternItems[] = {
    {kClearPatternItem, "Clear Pattern"},         {kCopyPatternItem, "Copy Pattern"},
    {kPastePatternItem, "Paste Pattern"},         {kShiftPatternLeftItem, "Shift Pattern Left"},
    {kShiftPatternRightItem, "Shift Pattern Right"}, {kRandomizePatternItem, "Randomize Pattern"},
    {kRepeatStepsItem, "Repeat Steps"},
};
const ItemText kPartItems[] = {
    {kClearPartItem, "Clear Part"},          {kCopyPartItem, "Copy Part"},
    {kPastePartItem, "Paste Part"},          {kShiftPartLeftItem, "Shift Part Left"},
    {kShiftPartRightItem, "Shift Part Right"}, {kRandomizePartItem, "Randomize Part"},
};

// The clamp keeps an out-of-range currentPattern indexable: -1 reads pattern 0, and kPatternCount
// reads the last pattern.
int currentPatternOf(const Synth808& engine)
{
    return std::clamp(engine.currentPattern, 0, kPatternCount - 1);
}

Pattern currentRecord(PluginProcessor& processor)
{
    // The record is returned by value from inside readEngine, so the caller holds its own Pattern,
    // not a reference into the engine.
    return processor.readEngine([](const Synth808& engine) { return engine.patterns[currentPatternOf(engine)]; });
}

} // namespace

juce::String clearParameterItemText(const Synth808& engine)
{
    // The trailing blank stays even when no parameter was touched (lastTouchedParameter below 0).
    juce::String text = "Clear Parameter ";
    if (engine.lastTouchedParameter >= 0) {
        char name[64];
        Synth808::getParameterName(engine.lastTouchedParameter, name);
        text << "(" << juce::String::fromUTF8(name) << ")";
    }
    return text;
}

MenuModel buildPatternMenu(const Synth808& engine)
{
    MenuModel m{MenuItem::item(kImportPatternItem, "Import Pattern"),
                MenuItem::item(kExportPatternItem, "Export Pattern")};
    addSeparator(m);
    for (const ItemText& item : kPatternItems)
        m.push_back(MenuItem::item(item.id, item.text));
    addSeparator(m);
    for (const ItemText& item : kPartItems)
        m.push_back(MenuItem::item(item.id, item.text));
    addSeparator(m);
    m.push_back(MenuItem::item(kClearPatternAutomationItem, "Clear Pattern Automation"));
    m.push_back(MenuItem::item(kClearParameterItem, clearParameterItemText(engine)));
    m.push_back(MenuItem::item(kClearAllAutomationItem, "Clear All Automation"));
    return m;
}

bool handlePatternMenuResult(PluginProcessor& processor, int result)
{
    if (processor.engine == nullptr)
        return false;
    // Pattern copy and paste are handled here through the snapshot; the part items with the same
    // verbs fall to the engine commands below.
    switch (result) {
    case kImportPatternItem:
    case kExportPatternItem:
        return true;
    case kCopyPatternItem:
        takeSampleSnapshot(processor);
        return false;
    case kPastePatternItem:
        pasteSnapshotIntoCurrentPattern(processor);
        return false;
    default:
        // Only the engine's command ids pass: 41 and 44..56. So 49 and 50 (part copy and paste)
        // reach runCommand, while 0, 39, 40, 42, 43 and any other id do nothing here.
        if (result == kClearPatternItem || (result >= kShiftPatternLeftItem && result <= kClearAllAutomationItem))
            processor.runCommand(result);
        return false;
    }
}

ChooserRequest patternMenuChooser(int result, const PluginProcessor& processor, const juce::String& lastChosenFile)
{
    ChooserRequest r;
    // Any other result gets a default request: empty title and filters, flags 0.
    if (result != kImportPatternItem && result != kExportPatternItem)
        return r;
    const juce::File last = fileOfStoredPath(lastChosenFile);
    // A stored last file that is not an absolute path yields juce::File(), so the chooser starts
    // at the pattern folder.
    r.start = last != juce::File() ? last : processor.getPatternFolder();
    r.nativeDialog = true;
    if (result == kImportPatternItem) {
        r.title = "Import Pattern...";
        // Import accepts both extensions, but export offers only .kqv.
        r.filters = "*.kqv;*.kqvpattern";
        r.flags = kOpenOneFileFlags;
    } else {
        r.title = "Export Pattern...";
        r.filters = "*.kqv";
        r.flags = kSaveFileFlags;
    }
    return r;
}

FileFlowOutcome importPatternFile(PluginProcessor& processor, const juce::File& chosen)
{
    if (processor.engine == nullptr)
        return {};
    return runOnChosenFile(chosen, chosen.getFullPathName(), kPatternFileBufferSize, false, FileVerb::import,
                           [&](const char* path) { return processor.loadPatternFile(path); });
}

FileFlowOutcome exportPatternFile(PluginProcessor& processor, const juce::File& chosen)
{
    if (processor.engine == nullptr)
        return {};
    // A nonzero result from writePatternTextFile counts as success; the record comes from
    // currentRecord at the moment of writing.
    return runOnChosenFile(chosen, chosen.getFullPathName(), kPatternFileBufferSize, true, FileVerb::exportTo,
                           [&](const char* path) { return writePatternTextFile(currentRecord(processor), path) != 0; });
}

} // namespace kqv
