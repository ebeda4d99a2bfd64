#pragma once
// A folder that users fill and share (the data folder), held by one
// descriptor for one load, the folders below it that the load's lookups
// opened, and the budget of those lookups.
//
// A name below the folder is looked up from the held descriptor one name at
// a time, never by walking a path string again, so that a folder renamed or
// swapped for a look-alike while the load runs mixes nothing into it: the
// kernel resolves a name's folders beneath the folder (openat2 with
// RESOLVE_BENEATH) where it can and they hold no link, else each folder on
// the way is opened by hand without following a link. A link met on the way
// is followed only while it stays below the folder: one that leads out of it
// (to another file on the disk, to /dev/zero) is refused, and so is a folder
// swapped for such a link. A link's target may pass above the folder only on
// the folder's own real path, straight back into it (an absolute link to a
// file inside, "../<the folder's name>/..."); no folder outside is ever
// opened.
//
// Every folder below is opened at most once per load, shared by all names:
// the tree keeps it by its place below the folder (the names that lead to
// it, links resolved). What a load's names may cost is bounded, however
// their links loop or wander:
//   - a name follows at most 40 links, as the kernel does;
//   - the load as a whole follows links and walks the names of their targets
//     (each "d" and ".." of "d/../d/..") for at most `steps`; the names as
//     given cost only what their own text holds, and are not charged;
//   - the tree holds at most `folders` folders below the top.
// A name past a budget is refused as `overBudget`; the names before it, and
// those after it that need no more than the budget left, are found as usual.

#include "util/filesafety/Folder.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace kqv {

enum class FileBelowStatus {
    opened,     // a regular file below the folder, open for reading
    missing,    // no file of that name (or no folder)
    outside,    // it lies outside the folder, or a link on the way leads out of it
    notRegular, // a FIFO, device, socket or folder
    tooLarge,   // more bytes than the reader's limit
    overBudget, // too many links followed for one name, or too many links and folders for one load
    unreadable, // any other failure: a dangling link, no permission, a read error
};

// A short reason for a status line: "outside the data folder", ...
const char* describeFileBelowStatus(FileBelowStatus status);

// What one load's lookups may cost.
struct FolderLookupBudget {
    // Links one name follows.
    int linksPerName = 40;
    // Links followed and names of their targets walked, by all names of the
    // load. The program's own skin needs none; one name whose links loop
    // through a 4 KB target ("d/../d/..") walks some 65,000 before it is
    // refused.
    size_t steps = 100000;
    // Folders below the top held open (the program's own skin uses 1).
    size_t folders = 64;
};

class FolderTree {
public:
    // No folder: every name is missing.
    FolderTree() = default;
    // The folder a UTF-8 path names (either separator; "" is no folder),
    // opened once here; links to the folder itself are followed.
    explicit FolderTree(const std::string& path, const FolderLookupBudget& budget = {});
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    bool isOpen() const { return top.isOpen(); }
    const std::string& path() const { return topPath; }

    // Where a name below the folder leads. `parts` are the names of the
    // folders below it and of the final entry, none of them empty, ".",
    // ".." or holding a separator (such a name is refused as outside).
    struct Entry {
        // `opened` when the folder that holds the final entry was found
        // (the entry itself may be missing), else why not: `outside` also
        // when the name leads to the folder itself or above it.
        FileBelowStatus status = FileBelowStatus::missing;
        const Folder* parent = nullptr; // held by the tree
        std::string name;               // the entry's name in `parent`
        // The entry's status, its link not followed: never a link that
        // leads elsewhere, since a final link is followed too.
        EntryStatus entry;
        // The name's own final entry was a link, so a missing entry makes
        // it a dangling link.
        bool throughFinalLink = false;
    };
    Entry find(const std::vector<std::string>& parts);

    // Folders below the top opened so far (each once), and the budget's
    // steps spent (links followed and names of their targets walked).
    size_t foldersOpened() const { return below.size(); }
    size_t stepsTaken() const { return steps; }

private:
    class Walk;

    const Folder* folderAt(const std::string& place) const;
    // Keeps a folder opened at `place`; null when the budget holds no more.
    const Folder* keep(const std::string& place, Folder&& folder);
    bool mayOpenFolder() const { return below.size() < budget.folders; }
    bool knowTopNames();

    std::string topPath;
    FolderLookupBudget budget;
    Folder top;
    // The folders below the top, by their place: their names from the top,
    // joined by '/'.
    std::unordered_map<std::string, Folder> below;
    size_t steps = 0;
    // The names of the folder's real path, once asked for (-1: not yet).
    std::vector<std::string> topNames;
    int topNamesKnown = -1;
};

// For tests: while `walk` is true, names are resolved by the walk by hand
// even where the kernel could resolve them beneath the folder itself.
void forceWalkBelowFolder(bool walk);
// Whether names are resolved by the kernel: it can (openat2) and the walk
// is not forced.
bool kernelResolvesBelowFolder();

} // namespace kqv
