// The options menu: its items from a known state and scanned folders, what
// every item that needs no chooser does, and the choosers the others open.

#include "MenuTestKit.h"

#include "editor/menus/OptionsMenu.h"
#include "editor/skin/formats/SkinSettings.h"

namespace {

using kqvtest::MenuTest;

// One row of a flattened menu: submenu items carry their submenu's name.
struct Row {
    int id;
    std::string text;
    bool ticked;
    bool operator==(const Row& o) const { return id == o.id && text == o.text && ticked == o.ticked; }
};

// Lets GoogleTest print a Row by its fields in a failure message instead of as raw bytes, so a
// mismatch in the long expected list can be read.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << "{" << r.id << ", \"" << r.text << "\", " << r.ticked << "}";
}

// Flattens the menu depth first. Each submenu adds its name and a "/" to the prefix of its items,
// and the submenu entry itself adds no row. Separators become {0, "---"} under the same prefix, so
// a separator inside the skin submenu reads "Skin/---" and one at the top level reads "---".
std::vector<Row> flatten(const MenuModel& menu, const std::string& prefix = "")
{
    std::vector<Row> rows;
    for (const MenuItem& m : menu) {
        if (m.separator)
            rows.push_back({0, prefix + "---", false});
        else if (m.isSubmenu())
            for (const Row& r : flatten(m.submenu, prefix + m.text.toStdString() + "/"))
                rows.push_back(r);
        else
            rows.push_back({m.id, prefix + m.text.toStdString(), m.ticked});
    }
    return rows;
}

struct OptionsMenu : MenuTest {
    // The skin settings are process-wide and are reached through a reference. They are reset in
    // both the constructor and the destructor, so a scale or skin chosen in one test never reaches
    // the next.
    OptionsMenu() { kqv::processSkinSettings() = kqv::SkinSettings{}; }
    ~OptionsMenu() override { kqv::processSkinSettings() = kqv::SkinSettings{}; }
};

TEST_F(OptionsMenu, ItemsSeparatorsTicksSkinsAndPatchesOfAKnownState)
{
    processor->midiLearn = 1;
    processor->usePatternParameters = 0;
    processor->usePitchMode = 1;
    processor->useLatchPitch = 0;
    processor->useOutputLimiter = 1;
    processor->useMidiNoteTrigger = 0;
    engine.improved909 = 1;
    processor->multioutEnabled = 1;
    kqv::processSkinSettings().skinScale = 1.25f;
    // "notes.txt" and "electro.pcm" are created but do not match the "*.skn" and "*.kqv" patterns,
    // so the scanned lists leave them out.
    for (const char* name : {"skins/Steel-Large.skn", "skins/Coal-Medium.skn", "skins/notes.txt",
                             "patches/house.v2.kqv", "patches/electro.kqv", "patches/electro.pcm"})
        file(name).create();

    kqv::OptionsMenuLists lists{kqvtest::scannedFiles(file("skins"), "*.skn"),
                                kqvtest::scannedFiles(file("patches"), "*.kqv")};
    // Skin entries take ids from 100 and patch entries from 1000, in the order of the scanned
    // lists: Coal before Steel, electro before house.v2. Only the last extension is dropped, so
    // "house.v2.kqv" shows as "house.v2". The ticks follow the switches set above, and the skin
    // scale of 1.25 ticks "GUI Large" (27).
    const std::vector<Row> want = {
        {1, "Load Patch", false}, {2, "Save Patch", false}, {3, "Load Pattern", false},
        {4, "Save Pattern", false}, {5, "Load Kit", false}, {6, "Save Kit", false}, {0, "---", false},
        {13, "MIDI Learn", true}, {14, "Reset MIDI CC Map", false}, {15, "Load MIDI CC Map", false},
        {16, "Save MIDI CC Map", false}, {67, "Import TR-909 Sysex", false},
        {18, "Import Rebirth Patterns", false}, {0, "---", false},
        {63, "Pattern Parameters", false}, {64, "Multi-Pitch Mode", true}, {65, "Latch Pitch", false},
        {36, "Output Limiter", true}, {38, "MIDI Note Trigger", false}, {62, "Improved 808/909 Model", true},
        {37, "Multi-Out Enabled", true}, {0, "---", false},
        {54, "505", false}, {55, "606", false}, {57, "707", false}, {58, "727", false}, {59, "808", false},
        {60, "909", false}, {61, "PCM", false},
        {100, "Skin/Coal-Medium", false}, {101, "Skin/Steel-Large", false}, {0, "Skin/---", false},
        {25, "Skin/GUI Small", false}, {26, "Skin/GUI Medium", false}, {27, "Skin/GUI Large", true},
        {28, "Skin/GUI Very Large", false}, {0, "---", false},
        {1000, "electro", false}, {1001, "house.v2", false},
    };
    EXPECT_EQ(flatten(kqv::buildOptionsMenu(*processor, lists)), want);

    // Empty lists: no separator opens the skin submenu or ends the menu.
    const std::vector<Row> rows = flatten(kqv::buildOptionsMenu(*processor, {}));
    // With no skins and no patches, the menu ends on the last size item. There are no patch
    // entries and no separator after it.
    EXPECT_EQ(rows.back(), (Row{28, "Skin/GUI Very Large", false}));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.text == "Skin/---"; }), 0);

    // The popup menu carries the same items.
    const juce::PopupMenu popup = toPopupMenu(kqv::buildOptionsMenu(*processor, lists));
    // The iterator walks into submenus because its second argument is true, and only nonzero ids
    // are counted. The flattened list has 39 rows, of which 5 are separators, which leaves 34.
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it(popup, true); it.next();)
        items += it.getItem().itemID != 0 ? 1 : 0;
    EXPECT_EQ(items, 34);
}

// There are 905 skins. Counted from 100, the last one would take id 1004, which overlaps the patch
// ids from 1000. The ids follow the list order, so id 100 + i names skins[i], and id 999 is
// skins[899], "s899". Skins past that get no entry, and 1000 still goes to the first patch.
TEST_F(OptionsMenu, SkinIdsStopShortOfThePatchIds)
{
    std::vector<juce::File> skins;
    for (int i = 0; i < 905; ++i)
        skins.push_back(file("skins/s" + juce::String(i) + ".skn"));
    const kqv::OptionsMenuLists lists(skins, {file("p.kqv")});
    const MenuModel menu = kqv::buildOptionsMenu(*processor, lists);
    EXPECT_NE(findMenuItem(menu, 999), nullptr);
    EXPECT_EQ(findMenuItem(menu, 999)->text, "s899");
    EXPECT_EQ(findMenuItem(menu, 1000)->text, "p");
    // Choosing id 999 stores the full file name, extension included, in the shared skin settings.
    kqv::handleOptionsMenuResult(*processor, 999, lists);
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "s899.skn");
}

// A skin whose file name Gui.ini cannot carry back (a double quote, a line
// break, another control character) is not offered: the entries and their
// ids are those of the other skins.
TEST_F(OptionsMenu, SkinsWhoseNamesGuiIniCannotCarryAreNotOffered)
{
    // Six names go in. Three carry a character Gui.ini cannot hold (a quote, a line break, a bell)
    // and one carries a tab. The checks below show that only "A" and "B" get ids, so the tab name
    // is not offered either.
    std::vector<juce::File> skins;
    for (const char* name : {"A.skn", "Quo\"te.skn", "Line\nBreak.skn", "Tab\tbed.skn", "B.skn", "Bell\x07.skn"})
        skins.push_back(file("skins").getChildFile(name));
    const kqv::OptionsMenuLists lists(skins, {});
    const MenuModel menu = kqv::buildOptionsMenu(*processor, lists);
    // "B" is the fifth name in the list but takes id 101, right after "A". Skipped names leave no
    // gap in the ids, and 102 has no item.
    ASSERT_NE(findMenuItem(menu, 100), nullptr);
    EXPECT_EQ(findMenuItem(menu, 100)->text, "A");
    ASSERT_NE(findMenuItem(menu, 101), nullptr);
    EXPECT_EQ(findMenuItem(menu, 101)->text, "B");
    EXPECT_EQ(findMenuItem(menu, 102), nullptr);

    EXPECT_EQ(kqv::handleOptionsMenuResult(*processor, 101, lists).chosenSkin, "B.skn");
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "B.skn");
    // Id 102 maps to no skin. It returns an empty chosenSkin and leaves the stored skin name as
    // "B.skn".
    EXPECT_TRUE(kqv::handleOptionsMenuResult(*processor, 102, lists).chosenSkin.isEmpty());
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "B.skn");
}

TEST_F(OptionsMenu, SwitchesAndMidiItems)
{
    // Pairs an item id with a pointer to the atomic int switch that the item flips, so one loop
    // can check all six switches.
    struct Toggle {
        int id;
        std::atomic<int> PluginProcessor::*field;
    };
    for (const Toggle& t : {Toggle{13, &PluginProcessor::midiLearn}, Toggle{36, &PluginProcessor::useOutputLimiter},
                            Toggle{37, &PluginProcessor::multioutEnabled},
                            Toggle{38, &PluginProcessor::useMidiNoteTrigger},
                            Toggle{64, &PluginProcessor::usePitchMode}, Toggle{65, &PluginProcessor::useLatchPitch}}) {
        // Each item maps a zero to 1 and any nonzero value to 0, and a second call brings back the
        // starting value. Only MIDI Learn (13) sets midiMapChanged. The flag is cleared before
        // each item, so any other item that set it would fail.
        const int before = (*processor).*t.field;
        processor->midiMapChanged = false;
        EXPECT_FALSE(kqv::handleOptionsMenuResult(*processor, t.id, {}).opensChooser);
        EXPECT_EQ((*processor).*t.field, before != 0 ? 0 : 1) << t.id;
        kqv::handleOptionsMenuResult(*processor, t.id, {});
        EXPECT_EQ((*processor).*t.field, before) << t.id;
        EXPECT_EQ(processor->midiMapChanged, t.id == 13) << t.id;
    }

    // Maps controller 20 to parameter 6. Reset (14) writes -1 into that controller's slot and
    // marks the map as changed.
    processor->setMidiControllerMapping(20, 6);
    kqv::handleOptionsMenuResult(*processor, 14, {});
    EXPECT_EQ(processor->midiControllerMap[20], -1);
    EXPECT_TRUE(processor->midiMapChanged);

    // The improved models switch together and follow the 909 switch.
    engine.improved606 = 0;
    kqv::handleOptionsMenuResult(*processor, 62, {});
    EXPECT_EQ(engine.improved909, 0);
    EXPECT_EQ(engine.improved808, 0);
    EXPECT_EQ(engine.improved606, 0);

    // Pattern parameters: off applies the stored values one last time, on
    // applies them at once.
    engine.patternParameters[0][kqv::kBDlevel] = 0.25f;
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.9f);
    kqv::handleOptionsMenuResult(*processor, 63, {});
    EXPECT_EQ(processor->usePatternParameters, 0);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kBDlevel), 0.25f);
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.9f);
    kqv::handleOptionsMenuResult(*processor, 63, {});
    EXPECT_EQ(processor->usePatternParameters, 1);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kBDlevel), 0.25f);
}

TEST_F(OptionsMenu, InstrumentSetsAndGuiSizes)
{
    // For one instrument-set item: the select value every part should get, and whether the BD and
    // SD tones are set to zero.
    struct Case {
        int id;
        float select;
        bool tonesToZero;
    };
    // The select values fall in steps of 1/16. For example, 505 gives 0.3125 = 5/16 and 727 gives
    // 0.5 = 8/16. Only 505, 707 and 727 zero the two tones.
    for (const Case& c : {Case{54, 0.3125f, true}, Case{55, 0.125f, false}, Case{57, 0.4375f, true},
                          Case{58, 0.5f, true}, Case{59, 0.0f, false}, Case{60, 0.0625f, false},
                          Case{61, 0.1875f, false}}) {
        // Every part's select is first set to 0.75, which no case expects, so a part the item
        // failed to write would show.
        for (int p = 0; p < kqv::kPartCount; ++p)
            kqv::setHostParameter(*processor, kqv::kBDselect + p, 0.75f);
        kqv::setHostParameter(*processor, kqv::kBDtone, 0.7f);
        kqv::setHostParameter(*processor, kqv::kSDtone, 0.6f);
        kqv::handleOptionsMenuResult(*processor, c.id, {});
        for (int p = 0; p < kqv::kPartCount; ++p)
            EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kBDselect + p), c.select) << c.id << " part " << p;
        EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kBDtone), c.tonesToZero ? 0.0f : 0.7f) << c.id;
        EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kSDtone), c.tonesToZero ? 0.0f : 0.6f) << c.id;
    }
    // The engine's parameters and the last-touched one are not the sets'.
    EXPECT_EQ(engine.lastTouchedParameter, -1);

    // Sizes 25 to 28 give scales of 0.75 to 1.5 in steps of 0.25. A menu rebuilt after each choice
    // ticks the item just chosen.
    const std::pair<int, float> sizes[] = {{25, 0.75f}, {26, 1.0f}, {27, 1.25f}, {28, 1.5f}};
    for (const auto& [id, scale] : sizes) {
        kqv::handleOptionsMenuResult(*processor, id, {});
        EXPECT_EQ(kqv::processSkinSettings().skinScale, scale);
        EXPECT_TRUE(findMenuItem(kqv::buildOptionsMenu(*processor, {}), id)->ticked);
    }
}

TEST_F(OptionsMenu, SkinAndPatchEntriesAndIdsThatDoNothing)
{
    // The helper's length of 7 is what the load below is expected to put into pattern 4.
    const juce::File groove = patch("entries/groove.kqv", 7, 0.3f);
    // One skin takes id 100. The patches take 1000 for "other.kqv" and 1001 for "groove.kqv", in
    // list order.
    kqv::OptionsMenuLists lists{{file("skins/Steel-Large.skn")}, {file("other.kqv"), groove}};

    const kqv::OptionsMenuOutcome skin = kqv::handleOptionsMenuResult(*processor, 100, lists);
    EXPECT_EQ(skin.chosenSkin, "Steel-Large.skn");
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "Steel-Large.skn");

    engine.selectPattern(4);
    // Loading patch 1001 writes into the current pattern, 4. That pattern's name becomes the
    // file's full path, and the outcome returns the same path as the last chosen file.
    const kqv::OptionsMenuOutcome loaded = kqv::handleOptionsMenuResult(*processor, 1001, lists);
    EXPECT_EQ(loaded.lastChosenFile, groove.getFullPathName());
    EXPECT_EQ(engine.patterns[4].length, 7);
    EXPECT_EQ(processor->getPatternName(4), groove.getFullPathName());

    // Entries beyond the lists, 0 and unknown ids change nothing.
    const kqv::Pattern before = engine.patterns[4];
    // The ids cover 0, a gap between the fixed items (7), the id just below the skins (99), and
    // skin or patch ids past the ends of the lists (101, 998, 1002), plus a negative id. Each must
    // open nothing and report nothing.
    for (int id : {0, 7, 99, 101, 998, 1002, -5}) {
        const kqv::OptionsMenuOutcome none = kqv::handleOptionsMenuResult(*processor, id, lists);
        EXPECT_FALSE(none.opensChooser) << id;
        EXPECT_TRUE(none.chosenSkin.isEmpty() && none.lastChosenFile.isEmpty()) << id;
    }
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "Steel-Large.skn");
    // Compares pattern 4 byte for byte with its copy taken before the loop, so any field written
    // by one of the ids would show.
    EXPECT_EQ(std::memcmp(&before, &engine.patterns[4], sizeof before), 0);
}

TEST_F(OptionsMenu, ChoosersOfTheFileItems)
{
    // What optionsMenuChooser must return for one file item: the title, the filters and flags,
    // whether the dialog is native, whether the editor is its parent, and the preview it carries.
    struct Case {
        int id;
        const char* title;
        const char* filters;
        int flags;
        bool native;
        bool parent;
        kqv::PreviewKind preview;
    };
    using kqv::PreviewKind;
    const int open = kqv::kOpenFilesWithPreviewFlags, save = kqv::kSaveFileFlags, one = kqv::kOpenOneFileFlags;
    // Only the six patch, pattern and kit items use the editor as parent, and only the three loads
    // carry a preview. Only the Rebirth import is a native dialog. Some chooser titles differ from
    // the menu texts, for example "Load MidiCC Map" against "Load MIDI CC Map".
    const Case cases[] = {
        {1, "Load Patch...", "*.kqv", open, false, true, PreviewKind::patch},
        {2, "Save Patch...", "*.kqv", save, false, true, PreviewKind::none},
        {3, "Load Pattern...", "*.kqv", open, false, true, PreviewKind::pattern},
        {4, "Save Pattern...", "*.kqv", save, false, true, PreviewKind::none},
        {5, "Load Kit...", "*.pcm", open, false, true, PreviewKind::kit},
        {6, "Save Kit...", "*.pcm", save, false, true, PreviewKind::none},
        {15, "Load MidiCC Map", "*.map", one, false, false, PreviewKind::none},
        {16, "Save MidiCC Map", "*.map", save, false, false, PreviewKind::none},
        {18, "Import Rebirth Patterns", "*.rbs", one, true, false, PreviewKind::none},
        {67, "Import 909 Sysex", "*.syx", one, false, false, PreviewKind::none},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(kqv::handleOptionsMenuResult(*processor, c.id, {}).opensChooser) << c.id;
        const kqv::ChooserRequest r = kqv::optionsMenuChooser(c.id, *processor, {});
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.filters, c.filters) << c.id;
        EXPECT_EQ(r.flags, c.flags) << c.id;
        EXPECT_EQ(r.nativeDialog, c.native) << c.id;
        EXPECT_EQ(r.editorAsParent, c.parent) << c.id;
        EXPECT_TRUE(r.preview == c.preview) << c.id;
        // With no last chosen file and no pattern name, every item starts in the pattern folder.
        EXPECT_EQ(r.start, processor->getPatternFolder()) << c.id;
    }

    // The patch items start at the last chosen file, and at the current
    // pattern's name before that; the kit items at its ".pcm" twin.
    const juce::File last = file("a/last.kqv");
    EXPECT_EQ(kqv::optionsMenuChooser(1, *processor, last.getFullPathName()).start, last);
    // The MIDI map items ignore the last chosen file and still start in the pattern folder.
    EXPECT_EQ(kqv::optionsMenuChooser(15, *processor, last.getFullPathName()).start, processor->getPatternFolder());
    processor->setPatternName(0, file("b/beat.kqv").getFullPathName());
    // With both a last chosen file and a pattern name, the pattern's name wins: item 2 starts at
    // "beat.kqv", not "last.kqv".
    EXPECT_EQ(kqv::optionsMenuChooser(2, *processor, last.getFullPathName()).start, file("b/beat.kqv"));
    EXPECT_EQ(kqv::optionsMenuChooser(6, *processor, last.getFullPathName()).start, file("b/beat.pcm"));
    // A name from another system is no place here.
    processor->setPatternName(0, "C:\\Songs\\beat.kqv");
    EXPECT_EQ(kqv::optionsMenuChooser(1, *processor, {}).start, processor->getPatternFolder());
}

} // namespace
