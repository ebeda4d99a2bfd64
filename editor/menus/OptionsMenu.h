#pragma once
// The options menu, the editor's main menu: patch, pattern and kit files,
// MIDI learn and maps, the two pattern imports, the processor's switches, the
// instrument sets of all eleven parts, the skins and GUI sizes, and the patch
// files of the last used folder.
//
// The editor builds the model from the file lists, shows it, and hands the
// result to handleOptionsMenuResult; for the items that open a chooser it
// shows optionsMenuChooser(result) and hands the chosen files to the load
// session (items 1, 3, 5) or to finishOptionsChooser.

#include "editor/menus/choosers/ChooserRequest.h"
#include "editor/menus/choosers/LoadWithPreview.h"
#include "editor/menus/MenuFileList.h"
#include "editor/menus/MenuModel.h"
#include "editor/menus/choosers/OptionsFileFlows.h"

#include <vector>

class FolderListing;
class PluginProcessor;

namespace kqv {

enum OptionsMenuId : int {
    kLoadPatchItem = 1,
    kSavePatchItem = 2,
    kLoadPatternItem = 3,
    kSavePatternItem = 4,
    kLoadKitItem = 5,
    kSaveKitItem = 6,
    kMidiLearnItem = 13,
    kResetMidiMapItem = 14,
    kLoadMidiMapItem = 15,
    kSaveMidiMapItem = 16,
    kImportRebirthItem = 18,
    kGuiSmallItem = 25,
    kGuiMediumItem = 26,
    kGuiLargeItem = 27,
    kGuiVeryLargeItem = 28,
    kOutputLimiterItem = 36,
    kMultiOutItem = 37,
    kMidiNoteTriggerItem = 38,
    kSet505Item = 54,
    kSet606Item = 55,
    kSet707Item = 57,
    kSet727Item = 58,
    kSet808Item = 59,
    kSet909Item = 60,
    kSetPcmItem = 61,
    kImprovedModelItem = 62,
    kPatternParametersItem = 63,
    kMultiPitchItem = 64,
    kLatchPitchItem = 65,
    kImportSysexItem = 67,
};

// Skin entry i has the id 100 + i. So that skin ids never reach the patch
// ids (1000 + i), the menu lists the first 900 skins of the list only. Skins
// whose file name Gui.ini cannot carry (a double quote, a line break or
// another control character) are not listed and count for no entry. The
// patch entries are those of a MenuFileList, the "more" entry opening
// "Load Patch..." at the patch list's folder.
constexpr int kFirstSkinItem = 100;
constexpr int kMaxSkinItems = 900;
constexpr int kFirstPatchItem = 1000;

// The message shown after a skin was chosen.
extern const char* const kSkinMessageTitle;
extern const char* const kSkinMessageText;

// What the menu lists of the skin list (skinList) and of the patch list
// (kqvPatchList): taken when it opens, and what its result is resolved
// against.
struct OptionsMenuLists {
    OptionsMenuLists() = default;
    // The lists as the menu shows these entries of the two lists.
    OptionsMenuLists(const std::vector<juce::File>& skinEntries, const std::vector<juce::File>& patchEntries);

    std::vector<juce::File> skins; // the skins offered, entry i with the id 100 + i
    MenuFileList patches;          // entry i with the id 1000 + i
};

// The lists as the menu shows the listings as they stand.
OptionsMenuLists optionsMenuLists(const FolderListing& skins, const FolderListing& patches);

MenuModel buildOptionsMenu(const PluginProcessor& processor, const OptionsMenuLists& lists);

struct OptionsMenuOutcome {
    // The item opens a chooser: optionsMenuChooser(chooserItem) tells
    // which, started at chooserStart instead where that is set (the "more"
    // entry's "Load Patch...", at the patch list's folder).
    bool opensChooser = false;
    int chooserItem = 0;
    juce::File chooserStart;
    // A skin was chosen: its file name, now the process-wide skin file name.
    // The editor shows kSkinMessageText.
    juce::String chosenSkin;
    // A patch entry was loaded: its path, the editor's last chosen file from
    // now on (empty when it could not be loaded: the status says why).
    juce::String lastChosenFile;
    juce::String status;
};

// Carries out every item that needs no chooser. `lists` are those the menu
// showed: a skin or patch entry is the file it showed, whatever the
// listings hold now (a file gone since fails to load, and says so). 0,
// unknown ids and entries the menu did not show do nothing.
OptionsMenuOutcome handleOptionsMenuResult(PluginProcessor& processor, int result, const OptionsMenuLists& lists);

// The chooser of items 1 to 6, 15, 16, 18 and 67 (an empty title for the
// others). lastChosenFile: the editor's.
ChooserRequest optionsMenuChooser(int result, const PluginProcessor& processor, const juce::String& lastChosenFile);

// The load items' kind (items 1, 3 and 5); false for the others.
bool loadKindOfItem(int result, LoadKind& kind);

// What the save, map and import items (2, 4, 6, 15, 16, 18, 67) do with the
// chosen file; patternAtChoice is the pattern that was current when the item
// was chosen ("Save Pattern..." names it).
FileFlowOutcome finishOptionsChooser(PluginProcessor& processor, int result, const juce::File& chosen,
                                     int patternAtChoice);

} // namespace kqv
