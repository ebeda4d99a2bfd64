#include "editor/menus/MenuFileList.h"

#include "editor/menus/FolderListing.h"

#include <algorithm>

namespace kqv {
namespace {

// 12345 as "12,345", whatever the system's language.
juce::String withThousandsSeparators(size_t count)
{
    const juce::String digits(static_cast<juce::uint64>(count));
    juce::String text;
    for (int i = 0; i < digits.length(); ++i) {
        if (i > 0 && (digits.length() - i) % 3 == 0)
            text << ",";
        text << digits.substring(i, i + 1);
    }
    return text;
}

} // namespace

const juce::File* MenuFileList::fileOfItem(int result, int firstId) const
{
    if (result < firstId || size_t(result - firstId) >= files.size())
        return nullptr;
    return &files[size_t(result - firstId)];
}

MenuFileList menuFileList(const std::vector<juce::File>& entries, const juce::File& folder, bool reading,
                          size_t readSoFar)
{
    MenuFileList list;
    const size_t listed = std::min(entries.size(), kMaxMenuFiles);
    list.files.assign(entries.begin(), entries.begin() + std::ptrdiff_t(listed));
    list.folder = folder;
    list.reading = reading;
    // While the folder is read, the files found so far and not yet sorted
    // in are more files too: the chooser shows them.
    const size_t known = reading ? std::max(entries.size(), readSoFar) : entries.size();
    list.readSoFar = reading ? known : 0;
    list.more = known - listed;
    return list;
}

MenuFileList menuFileList(const FolderListing& listing)
{
    // Whether it is still reading first: entries that came after it was
    // over are then merely reported as read so far.
    const bool reading = listing.isStillLoading();
    const std::shared_ptr<const std::vector<juce::File>> entries = listing.entries();
    return menuFileList(*entries, listing.getDirectory(), reading, listing.countReadSoFar());
}

void addFileItems(MenuModel& menu, const MenuFileList& list, int firstId)
{
    for (size_t i = 0; i < list.files.size(); ++i)
        menu.push_back(MenuItem::item(firstId + int(i), menuTextOfPath(list.files[i].getFullPathName())));
    if (list.more > 0)
        menu.push_back(MenuItem::item(kMoreFilesItem, moreFilesText(list.more)));
    if (list.reading)
        menu.push_back(MenuItem::disabledItem(kReadingFolderItem, readingFolderText(list.folder, list.readSoFar)));
}

juce::String moreFilesText(size_t more)
{
    return withThousandsSeparators(more) + " more ...";
}

juce::String readingFolderText(const juce::File& folder, size_t readSoFar)
{
    return "Reading " + folder.getFileName() + " ... " + withThousandsSeparators(readSoFar) + " so far";
}

} // namespace kqv
