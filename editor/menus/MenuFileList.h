#pragma once
// The files a menu lists of a folder listing (the patch entries of the
// options menu, the samples of the part menu), kept as they were when the
// menu opened: a choice loads the file that was shown, however the listing
// changed meanwhile (its thread may still be reading the folder, or read
// it again after a load or save).
//
// A menu lists at most kMaxMenuFiles files, the first ones in the listing's
// order, so that it opens and closes as fast with any folder as with the
// factory patches. After them one entry says how many more there are and
// opens the chooser at that folder; while the folder is still being read, a
// disabled entry at the end says so and how many files were found so far.

#include "editor/menus/MenuModel.h"

#include <vector>

class FolderListing;

namespace kqv {

// A menu with this many file entries opens and closes about as fast as
// with the 17 factory patches (kqv_menu_bench).
constexpr size_t kMaxMenuFiles = 32;

// The ids of the two entries after the files, free in the options and the
// part menu (whose file entries start at 1000).
constexpr int kMoreFilesItem = 90;
constexpr int kReadingFolderItem = 91;

struct MenuFileList {
    std::vector<juce::File> files; // the files listed, in the listing's order
    size_t more = 0;               // the listing's files beyond them (found so far, while reading)
    juce::File folder;             // the listing's folder
    bool reading = false;          // the folder was still being read
    size_t readSoFar = 0;          // while reading: the files found so far

    // The listed file of the entry with the id firstId + i; null for any
    // other id.
    const juce::File* fileOfItem(int result, int firstId) const;
};

// The list a menu shows of `entries` (a listing's entries in its order).
MenuFileList menuFileList(const std::vector<juce::File>& entries, const juce::File& folder = {},
                          bool reading = false, size_t readSoFar = 0);
// The list a menu shows of the listing as it stands, its entries not copied
// beyond the ones listed.
MenuFileList menuFileList(const FolderListing& listing);

// Appends the file entries (ids firstId + i, the names without folder and
// extension), the "more" entry and the reading entry.
void addFileItems(MenuModel& menu, const MenuFileList& list, int firstId);

// "12,345 more ...": the "more" entry's text.
juce::String moreFilesText(size_t more);
// "Reading Patterns ... 12,000 so far": the reading entry's text.
juce::String readingFolderText(const juce::File& folder, size_t readSoFar);

} // namespace kqv
