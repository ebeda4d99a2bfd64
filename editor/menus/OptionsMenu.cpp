/*
 * Builds the options menu and carries out its choices. buildOptionsMenu ticks items from the
 * processor's flags and lays out the file, MIDI, switch and sample-set items, a Skin submenu and
 * the patch entries, all taken from an OptionsMenuLists snapshot. handleOptionsMenuResult resolves
 * the returned id against that same snapshot and either acts at once or asks for a chooser.
 * optionsMenuChooser describes that chooser, and finishOptionsChooser carries out the save, map
 * and import items with the chosen file. The GUI size and sample-set tables drive both the items
 * shown and their handling.
 */
#include "editor/menus/OptionsMenu.h"

#include "editor/menus/FolderListing.h"
#include "editor/menus/choosers/MenuPaths.h"
#include "editor/skin/formats/GuiIniText.h"
#include "editor/skin/formats/SkinSettings.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

namespace kqv {

const char* const kSkinMessageTitle = "Corvanta Drum Machine";
const char* const kSkinMessageText = "Please close and re-open the plug-in for the selected skin to take effect.";

namespace {

// A GUI size entry: its id, its text and the scale written to the process-wide skin settings when
// it is chosen.
struct GuiSize {
    int id;
    const char* text;
    float scale;
};
// The menu ticks a size by exact == against the stored scale; this matches because choosing a size
// stores these very constants, and any other stored scale ticks none.
const GuiSize kGuiSizes[] = {
    {kGuiSmallItem, "GUI Small", 0.75f},
    {kGuiMediumItem, "GUI Medium", 1.0f},
    {kGuiLargeItem, "GUI Large", 1.25f},
    {kGuiVeryLargeItem, "GUI Very Large", 1.5f},
};

// The sample-set items: the select value every part gets, and whether BD
// and SD tone go to 0 with it.
struct SetItem {
    int id;
    const char* text;
    float selectValue;
    bool tonesToZero;
};
// Each set writes selectValue to the select parameter of every part; three of the seven (505, 707,
// 727) also set the BD and SD tone to 0.
const SetItem kSetItems[] = {
    {kSet505Item, "505", 5 / 16.0f, true},  {kSet606Item, "606", 2 / 16.0f, false},
    {kSet707Item, "707", 7 / 16.0f, true},  {kSet727Item, "727", 8 / 16.0f, true},
    {kSet808Item, "808", 0.0f, false},      {kSet909Item, "909", 1 / 16.0f, false},
    {kSetPcmItem, "PCM", 3 / 16.0f, false},
};

// The switches that only flip a flag of the processor.
struct SwitchItem {
    int id;
    // A pointer to member, so one table entry names which atomic flag of the processor toggle
    // flips.
    std::atomic<int> PluginProcessor::*flag;
};
// Only these five are flipped through the table; MIDI learn and pattern parameters need extra
// steps and are handled in handleOptionsMenuResult's switch.
const SwitchItem kSwitchItems[] = {
    {kOutputLimiterItem, &PluginProcessor::useOutputLimiter},
    {kMultiOutItem, &PluginProcessor::multioutEnabled},
    {kMidiNoteTriggerItem, &PluginProcessor::useMidiNoteTrigger},
    {kMultiPitchItem, &PluginProcessor::usePitchMode},
    {kLatchPitchItem, &PluginProcessor::useLatchPitch},
};

void toggle(std::atomic<int>& flag)
{
    // Any non-zero value counts as on and becomes 0, and 0 becomes 1.
    flag = flag != 0 ? 0 : 1;
}

// The skins the menu offers: the first 900 whose file name Gui.ini can
// carry (no double quote, line break or other control character), so that
// a chosen skin is the one the next window opens with.
std::vector<juce::File> offeredSkins(const std::vector<juce::File>& skins)
{
    std::vector<juce::File> offered;
    // The limit counts kept skins, not scanned ones, so a skipped name costs no slot: with file 0
    // unwritable, entry 0 (id 100) is file 1.
    for (size_t i = 0; i < skins.size() && offered.size() < size_t(kMaxSkinItems); ++i)
        if (isWritableSettingName(skins[i].getFileName().toStdString()))
            offered.push_back(skins[i]);
    return offered;
}

} // namespace

// Plain entry vectors carry no listing state, so the patch list gets menuFileList's defaults: not
// reading, an empty folder and readSoFar 0.
OptionsMenuLists::OptionsMenuLists(const std::vector<juce::File>& skinEntries,
                                   const std::vector<juce::File>& patchEntries)
    : skins(offeredSkins(skinEntries)), patches(menuFileList(patchEntries))
{
}

OptionsMenuLists optionsMenuLists(const FolderListing& skins, const FolderListing& patches)
{
    OptionsMenuLists lists;
    // entries() gives the listing's vector behind a shared pointer; it is dereferenced and only
    // the offered skins are copied.
    lists.skins = offeredSkins(*skins.entries());
    lists.patches = menuFileList(patches);
    return lists;
}

MenuModel buildOptionsMenu(const PluginProcessor& processor, const OptionsMenuLists& lists)
{
    const Synth808* engine = processor.engine.get();
    MenuModel m{
        MenuItem::item(kLoadPatchItem, "Load Patch"),
        MenuItem::item(kSavePatchItem, "Save Patch"),
        MenuItem::item(kLoadPatternItem, "Load Pattern"),
        MenuItem::item(kSavePatternItem, "Save Pattern"),
        MenuItem::item(kLoadKitItem, "Load Kit"),
        MenuItem::item(kSaveKitItem, "Save Kit"),
    };
    addSeparator(m);
    m.push_back(MenuItem::item(kMidiLearnItem, "MIDI Learn", processor.midiLearn != 0));
    m.push_back(MenuItem::item(kResetMidiMapItem, "Reset MIDI CC Map"));
    m.push_back(MenuItem::item(kLoadMidiMapItem, "Load MIDI CC Map"));
    m.push_back(MenuItem::item(kSaveMidiMapItem, "Save MIDI CC Map"));
    m.push_back(MenuItem::item(kImportSysexItem, "Import TR-909 Sysex"));
    m.push_back(MenuItem::item(kImportRebirthItem, "Import Rebirth Patterns"));
    addSeparator(m);
    m.push_back(MenuItem::item(kPatternParametersItem, "Pattern Parameters", processor.usePatternParameters != 0));
    m.push_back(MenuItem::item(kMultiPitchItem, "Multi-Pitch Mode", processor.usePitchMode != 0));
    m.push_back(MenuItem::item(kLatchPitchItem, "Latch Pitch", processor.useLatchPitch != 0));
    m.push_back(MenuItem::item(kOutputLimiterItem, "Output Limiter", processor.useOutputLimiter != 0));
    m.push_back(MenuItem::item(kMidiNoteTriggerItem, "MIDI Note Trigger", processor.useMidiNoteTrigger != 0));
    // readEngine is called only when there is an engine. Its lambda reads improved909 alone, which
    // is enough because the toggle below keeps the 808 and 606 flags equal to it.
    m.push_back(MenuItem::item(kImprovedModelItem, "Improved 808/909 Model",
                               engine != nullptr
                                   && processor.readEngine([](const Synth808& e) { return e.improved909; }) != 0));
    m.push_back(MenuItem::item(kMultiOutItem, "Multi-Out Enabled", processor.multioutEnabled != 0));
    addSeparator(m);
    for (const SetItem& set : kSetItems)
        m.push_back(MenuItem::item(set.id, set.text));

    MenuModel skins;
    // This repeats offeredSkins' cap, so lists filled by the constructor or by hand still stop at
    // id 100 + 899 = 999, below kFirstPatchItem.
    for (size_t i = 0; i < lists.skins.size() && i < size_t(kMaxSkinItems); ++i)
        skins.push_back(MenuItem::item(kFirstSkinItem + int(i), menuTextOfPath(lists.skins[i].getFullPathName())));
    // With no skins the submenu is still empty here, so no separator is added and the size items
    // start it.
    addSeparator(skins);
    // processSkinSettings is shared by the whole process, so the tick shows the scale last chosen
    // in any window.
    const float scale = processSkinSettings().skinScale;
    for (const GuiSize& size : kGuiSizes)
        skins.push_back(MenuItem::item(size.id, size.text, scale == size.scale));
    m.push_back(MenuItem::submenuOf("Skin", skins));

    addSeparator(m);
    addFileItems(m, lists.patches, kFirstPatchItem);
    // The separator added before the patch entries is left dangling when addFileItems adds nothing
    // (no files, no more entry, not reading); it is removed so the menu ends with the Skin
    // submenu.
    if (m.back().separator)
        m.pop_back();
    return m;
}

OptionsMenuOutcome handleOptionsMenuResult(PluginProcessor& processor, int result, const OptionsMenuLists& lists)
{
    OptionsMenuOutcome outcome;
    if (processor.engine == nullptr)
        return outcome;

    // The ranges are tested from the highest down: ids of 1000 and up are patch entries and ids of
    // 100 to 999 are skins. Any id in these ranges that matches no shown entry returns here and
    // never reaches the fixed items.
    if (result >= kFirstPatchItem) {
        // The id resolves against the snapshot the menu showed. lastChosenFile is set only when
        // the load succeeds, so a failed load leaves it empty.
        if (const juce::File* patch = lists.patches.fileOfItem(result, kFirstPatchItem))
            if (loadIntoCurrentPattern(processor, LoadKind::patch, *patch, &outcome.status))
                outcome.lastChosenFile = patch->getFullPathName();
        return outcome;
    }
    if (result >= kFirstSkinItem) {
        const size_t i = size_t(result - kFirstSkinItem);
        if (i >= lists.skins.size() || i >= size_t(kMaxSkinItems))
            return outcome;
        // Only the file name is stored in the skin settings, not the folder.
        outcome.chosenSkin = lists.skins[i].getFileName();
        processSkinSettings().skinFileName = outcome.chosenSkin.toStdString();
        return outcome;
    }
    if (result == kMoreFilesItem) {
        // With more at 0 no "more" entry was shown, so the id does nothing.
        if (lists.patches.more > 0) {
            outcome.opensChooser = true;
            outcome.chooserItem = kLoadPatchItem;
            outcome.chooserStart = lists.patches.folder;
        }
        return outcome;
    }
    for (const GuiSize& size : kGuiSizes)
        if (result == size.id) {
            processSkinSettings().skinScale = size.scale;
            return outcome;
        }
    for (const SwitchItem& item : kSwitchItems)
        if (result == item.id) {
            toggle(processor.*item.flag);
            return outcome;
        }
    for (const SetItem& set : kSetItems)
        if (result == set.id) {
            // Part p's select parameter is kBDselect + p, the same layout PartMenu.cpp uses.
            for (int part = 0; part < kPartCount; ++part)
                processor.setParameterFromEditor(kBDselect + part, set.selectValue, false);
            if (set.tonesToZero) {
                // These go through setHostParameter, unlike the select values, which are written
                // with setParameterFromEditor.
                setHostParameter(processor, kBDtone, 0.0f);
                setHostParameter(processor, kSDtone, 0.0f);
            }
            return outcome;
        }

    // Chooser items set only opensChooser and chooserItem; chooserStart stays empty, so
    // optionsMenuChooser's own start location applies.
    switch (result) {
    case kLoadPatchItem: case kSavePatchItem: case kLoadPatternItem: case kSavePatternItem:
    case kLoadKitItem: case kSaveKitItem: case kLoadMidiMapItem: case kSaveMidiMapItem:
    case kImportRebirthItem: case kImportSysexItem:
        outcome.opensChooser = true;
        outcome.chooserItem = result;
        break;
    case kMidiLearnItem:
        toggle(processor.midiLearn);
        // midiMapChanged is raised for both learn and reset, since each changes the MIDI map's
        // state.
        processor.midiMapChanged = true;
        break;
    case kResetMidiMapItem:
        processor.resetMidiMaps();
        processor.midiMapChanged = true;
        break;
    case kImprovedModelItem:
        // One edit flips the 909 flag and copies it to the 808 and 606 flags, so all three end
        // equal even if they differed before. The kit players are stopped in the same edit.
        processor.editEngine([](Synth808& e) {
            e.improved909 = e.improved909 != 0 ? 0 : 1;
            e.improved808 = e.improved909;
            e.improved606 = e.improved909;
            e.stopKitPlayers();
        });
        break;
    case kPatternParametersItem:
        // Switching on applies the current pattern's stored values at once;
        // switching off applies them one last time.
        processor.editEngine([&processor](Synth808& e) {
            processor.applyStoredParameters(e.currentPattern);
            toggle(processor.usePatternParameters);
            if (processor.usePatternParameters != 0)
                processor.applyStoredParameters(e.currentPattern);
        });
        break;
    default:
        break;
    }
    return outcome;
}

bool loadKindOfItem(int result, LoadKind& kind)
{
    switch (result) {
    // Only these three ids map to a load kind; any other leaves kind as the caller passed it.
    case kLoadPatchItem: kind = LoadKind::patch; return true;
    case kLoadPatternItem: kind = LoadKind::pattern; return true;
    case kLoadKitItem: kind = LoadKind::kit; return true;
    default: return false;
    }
}

ChooserRequest optionsMenuChooser(int result, const PluginProcessor& processor, const juce::String& lastChosenFile)
{
    ChooserRequest r;
    // The patch, pattern and kit choosers are parented to the editor, carry a preview kind and
    // start where patchStartLocation says; its last argument is true only for Save Kit.
    const auto fileItem = [&](const char* title, const char* filters, int flags, PreviewKind preview) {
        r.title = title;
        r.filters = filters;
        r.flags = flags;
        r.preview = preview;
        r.editorAsParent = true;
        r.start = patchStartLocation(processor, lastChosenFile, result == kSaveKitItem);
    };
    // The map and import choosers have no preview and start at the processor's pattern folder;
    // only kImportRebirthItem asks for the native dialog.
    const auto oneFile = [&](const char* title, const char* filters, int flags, bool native) {
        r.title = title;
        r.filters = filters;
        r.flags = flags;
        r.nativeDialog = native;
        r.start = processor.getPatternFolder();
    };
    switch (result) {
    case kLoadPatchItem: fileItem("Load Patch...", "*.kqv", kOpenFilesWithPreviewFlags, PreviewKind::patch); break;
    case kSavePatchItem: fileItem("Save Patch...", "*.kqv", kSaveFileFlags, PreviewKind::none); break;
    case kLoadPatternItem: fileItem("Load Pattern...", "*.kqv", kOpenFilesWithPreviewFlags, PreviewKind::pattern); break;
    case kSavePatternItem: fileItem("Save Pattern...", "*.kqv", kSaveFileFlags, PreviewKind::none); break;
    case kLoadKitItem: fileItem("Load Kit...", "*.pcm", kOpenFilesWithPreviewFlags, PreviewKind::kit); break;
    case kSaveKitItem: fileItem("Save Kit...", "*.pcm", kSaveFileFlags, PreviewKind::none); break;
    case kLoadMidiMapItem: oneFile("Load MidiCC Map", "*.map", kOpenOneFileFlags, false); break;
    case kSaveMidiMapItem: oneFile("Save MidiCC Map", "*.map", kSaveFileFlags, false); break;
    case kImportRebirthItem: oneFile("Import Rebirth Patterns", "*.rbs", kOpenOneFileFlags, true); break;
    case kImportSysexItem: oneFile("Import 909 Sysex", "*.syx", kOpenOneFileFlags, false); break;
    // Any other id leaves the request at its defaults, with an empty title.
    default: break;
    }
    return r;
}

FileFlowOutcome finishOptionsChooser(PluginProcessor& processor, int result, const juce::File& chosen,
                                     int patternAtChoice)
{
    // The load items 1, 3 and 5 are not handled here; like any unknown id, they get a default
    // FileFlowOutcome.
    switch (result) {
    case kSavePatchItem: return savePatchFiles(processor, chosen);
    case kSavePatternItem: return savePatternFile(processor, chosen, patternAtChoice);
    case kSaveKitItem: return saveKitFiles(processor, chosen);
    case kLoadMidiMapItem: return loadMidiMap(processor, chosen);
    case kSaveMidiMapItem: return saveMidiMap(processor, chosen);
    case kImportRebirthItem: return importRebirthSong(processor, chosen);
    case kImportSysexItem: return importTr909Dump(processor, chosen);
    default: return {};
    }
}

} // namespace kqv
