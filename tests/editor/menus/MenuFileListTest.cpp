// What the options and part menus list of a folder listing: at most
// kMaxMenuFiles files in the listing's order, then an entry that says how
// many more there are and opens the chooser at the folder, and, while the
// folder is being read, a disabled entry that says so; a choice is the file
// listed.

#include "editor/menus/FolderListing.h"
#include "editor/menus/MenuFileList.h"
#include "editor/menus/OptionsMenu.h"
#include "editor/menus/PartMenu.h"
#include "tests/editor/menus/HoldingFilter.h"
#include "tests/editor/menus/MenuTestKit.h"

namespace {

using kqv::kMaxMenuFiles;

struct MenuFileListTest : kqvtest::MenuTest {
    // `count` files of the folder "Patterns" (not made), in order.
    std::vector<juce::File> entries(size_t count) const
    {
        std::vector<juce::File> files;
        for (size_t i = 0; i < count; ++i)
            files.push_back(file("Patterns").getChildFile("p" + juce::String(int(i)).paddedLeft('0', 7) + ".kqv"));
        return files;
    }
};

// The texts of the "more" and the reading entries, in order; "(disabled) "
// before those that cannot be chosen.
std::vector<std::string> entriesAfterTheFiles(const MenuModel& menu)
{
    std::vector<std::string> texts;
    for (const MenuItem& m : menu)
        if (m.id == kqv::kMoreFilesItem || m.id == kqv::kReadingFolderItem)
            texts.push_back((m.enabled ? "" : "(disabled) ") + m.text.toStdString());
    return texts;
}

TEST_F(MenuFileListTest, AtMostTheCapThenHowManyMoreAndWhetherTheFolderIsStillRead)
{
    struct Case {
        size_t entries;
        bool reading;
        size_t readSoFar;
        size_t listed;
        std::vector<std::string> after;
    };
    const size_t cap = kMaxMenuFiles;
    const Case cases[] = {
        {0, false, 0, 0, {}},
        {cap, false, 0, cap, {}},
        {cap + 1, false, 0, cap, {"1 more ..."}},
        {cap + 12345, false, 0, cap, {"12,345 more ..."}},
        {cap + 1000000, false, 0, cap, {"1,000,000 more ..."}},
        // While reading: the files found so far and not yet sorted in are
        // more files too.
        {10, true, 12000, 10, {"11,990 more ...", "(disabled) Reading Patterns ... 12,000 so far"}},
        {cap + 5, true, cap + 5, cap, {"5 more ...", "(disabled) Reading Patterns ... 37 so far"}},
        {0, true, 0, 0, {"(disabled) Reading Patterns ... 0 so far"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        const std::vector<juce::File> all = entries(std::min(c.entries, cap + 1));
        std::vector<juce::File> listing = all;
        listing.resize(c.entries, all.empty() ? juce::File() : all.back());
        const kqv::MenuFileList list = kqv::menuFileList(listing, file("Patterns"), c.reading, c.readSoFar);
        ASSERT_EQ(list.files.size(), c.listed);
        EXPECT_TRUE(std::equal(list.files.begin(), list.files.end(), listing.begin()));

        MenuModel menu;
        kqv::addFileItems(menu, list, kqv::kFirstPatchItem);
        EXPECT_EQ(entriesAfterTheFiles(menu), c.after);
        for (size_t i = 0; i < c.listed; ++i)
            ASSERT_EQ(*list.fileOfItem(kqv::kFirstPatchItem + int(i), kqv::kFirstPatchItem), listing[i]) << i;
        for (const int id : {kqv::kFirstPatchItem - 1, kqv::kFirstPatchItem + int(c.listed), kqv::kMoreFilesItem})
            EXPECT_EQ(list.fileOfItem(id, kqv::kFirstPatchItem), nullptr) << id;

        // The popup menu: the reading entry cannot be chosen.
        const juce::PopupMenu popup = toPopupMenu(menu);
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            EXPECT_EQ(it.getItem().isEnabled, it.getItem().itemID != kqv::kReadingFolderItem) << it.getItem().itemID;
    }
}

// The options menu's patch entries and the part menu's samples: the cap,
// the "more" entry opening the load chooser of its kind at the list's
// folder, and entries the menu did not show doing nothing.
TEST_F(MenuFileListTest, TheMoreEntryOfBothMenusOpensTheChooserAtTheListsFolder)
{
    kqv::KitRow kit;
    engine.kitPaths.copyRow(0, kit);
    struct Menu {
        const char* name;
        int firstFileId;
        std::function<MenuModel(const kqv::MenuFileList&)> build;
        // Whether the result opens a chooser, and where.
        std::function<std::pair<bool, juce::File>(int, const kqv::MenuFileList&)> handle;
    };
    const Menu menus[] = {
        {"options", kqv::kFirstPatchItem,
         [&](const kqv::MenuFileList& list) {
             kqv::OptionsMenuLists lists;
             lists.patches = list;
             return kqv::buildOptionsMenu(*processor, lists);
         },
         [&](int id, const kqv::MenuFileList& list) {
             kqv::OptionsMenuLists lists;
             lists.patches = list;
             const kqv::OptionsMenuOutcome out = kqv::handleOptionsMenuResult(*processor, id, lists);
             if (out.opensChooser) {
                 EXPECT_EQ(out.chooserItem, kqv::kLoadPatchItem);
             }
             return std::make_pair(out.opensChooser, out.chooserStart);
         }},
        {"part", kqv::kFirstSampleItem, [&](const kqv::MenuFileList& list) { return kqv::buildPartMenu(kit, 3, list); },
         [&](int id, const kqv::MenuFileList& list) {
             const kqv::PartMenuOutcome out = kqv::handlePartMenuResult(*processor, 3, id, list);
             return std::make_pair(out.opensChooser, out.chooserStart);
         }},
    };
    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.name);
        const kqv::MenuFileList many = kqv::menuFileList(entries(kMaxMenuFiles + 8), file("Patterns"));
        const MenuModel model = menu.build(many);
        const int last = menu.firstFileId + int(kMaxMenuFiles) - 1;
        ASSERT_NE(findMenuItem(model, last), nullptr);
        EXPECT_EQ(findMenuItem(model, last)->text, many.files.back().getFileNameWithoutExtension());
        EXPECT_EQ(findMenuItem(model, last + 1), nullptr);
        ASSERT_NE(findMenuItem(model, kqv::kMoreFilesItem), nullptr);
        EXPECT_EQ(findMenuItem(model, kqv::kMoreFilesItem)->text, "8 more ...");
        EXPECT_EQ(model.back().id, kqv::kMoreFilesItem);
        EXPECT_EQ(menu.handle(kqv::kMoreFilesItem, many), std::make_pair(true, file("Patterns")));
        EXPECT_EQ(menu.handle(last + 1, many).first, false);

        // A list that fits shows no "more" entry, and its id does nothing.
        const kqv::MenuFileList few = kqv::menuFileList(entries(kMaxMenuFiles), file("Patterns"));
        EXPECT_EQ(findMenuItem(menu.build(few), kqv::kMoreFilesItem), nullptr);
        EXPECT_EQ(menu.handle(kqv::kMoreFilesItem, few).first, false);
        EXPECT_EQ(menu.handle(kqv::kReadingFolderItem, few).first, false);
    }
}

// A listing in the middle of a reading: the menu lists the entries sorted
// so far, counts those found so far, and says that the folder is being
// read; once it is read, all of them.
TEST_F(MenuFileListTest, AListingStillBeingReadSaysSo)
{
    const juce::File folder = file("Patterns");
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(folder.getChildFile("n" + juce::String(i) + ".kqv").create().wasOk());
    juce::TimeSliceThread thread("test listing");
    thread.startThread();
    kqvtest::HoldingFilter filter(200);
    {
        FolderListing listing(filter, thread);
        listing.read(folder);
        ASSERT_TRUE(filter.reached.wait(20000));
        const kqv::MenuFileList list = kqv::menuFileList(listing);
        EXPECT_TRUE(list.reading);
        EXPECT_EQ(list.folder, folder);
        EXPECT_EQ(list.readSoFar, 199u);
        EXPECT_EQ(list.files.size(), kMaxMenuFiles);
        EXPECT_EQ(list.more, 199u - kMaxMenuFiles);
        const std::vector<juce::File> soFar = listing.files();
        EXPECT_TRUE(std::equal(list.files.begin(), list.files.end(), soFar.begin()));
        MenuModel menu;
        kqv::addFileItems(menu, list, kqv::kFirstPatchItem);
        EXPECT_EQ(menu.back().text, "Reading Patterns ... 199 so far");

        filter.released = true;
        for (int i = 0; i < 4000 && listing.isStillLoading(); ++i)
            juce::Thread::sleep(5);
        const kqv::MenuFileList whole = kqv::menuFileList(listing);
        EXPECT_FALSE(whole.reading);
        EXPECT_EQ(whole.more, 300u - kMaxMenuFiles);
    }
    thread.stopThread(-1);
}

} // namespace
