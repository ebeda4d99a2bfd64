#pragma once
// What a file replacement leaves on disk while it runs, and how the next one
// (or a load) finds and settles it when the process died in the middle.
//
// Names. Every file a replacement makes lies in the folder of the target it
// serves and is named ".kqv~" T S "." K, 23 bytes whatever the target's
// name, so that any name the file system takes can be replaced:
//   T  8 hex digits, a hash of the target's file name: the leftovers of a
//      target are found from its name alone;
//   S  8 random hex digits, one per replacement: every file of one
//      replacement shares them. Each file is created exclusively; a name
//      that is taken makes the replacement start again with new digits;
//   K  'n' the new content, until it is renamed onto the target;
//      'o' the old file, moved aside while a set is replaced;
//      'j' the journal of a set.
//
// Sets (two files or more). Before anything else a set creates its journal,
// in the folder of its first target (the primary journal), and a copy in
// every other folder it touches (a link may lead into another folder), and
// keeps them locked while it runs (the lock ends with the process). Then
// every new file is written and synced; then the journals get their text
// (the full path of every target, whether it had an old file, and the
// primary journal's path), synced too; only then, target after target, is
// the old file renamed aside and the new one into place. So a journal
// without its whole text means that no file was moved, and a new file that
// is missing while its journal is whole was renamed onto its target. On success the primary journal is removed first (from then
// on the set counts as replaced), then its copies, then the old files. On a
// failure every old file is renamed back (a target that had none is
// removed); an old file that cannot be renamed back keeps its 'o' name and
// the journals stay, so that the next replacement or load puts it back.
// Nothing here ever deletes an old file that a journal still needs.
//
// Recovery. The folders of the targets are listed; every replacement S that
// left a file there for one of the targets is settled:
//   - a journal of S in that folder is locked: S is running; left alone;
//   - a journal of S there with its whole text, whose primary journal
//     exists: S was interrupted; the old files are renamed back as above and
//     the rest of S removed;
//   - otherwise S finished, was undone, or never moved a file: what it left
//     in that folder is stale and removed.
// A single file needs no journal: its new content replaces the old in one
// rename, so a leftover 'n' without a journal is always stale.

#include <string>
#include <vector>

namespace kqv {

// The rename every step uses (the file system's, or a test's).
bool renameFile(const std::string& from, const std::string& to);

// The file steps both sides share. openExclusive creates a new file that no
// other may have had (mode 0666 less the umask); writeAllAndSync writes all
// of `text` and syncs it to the disk (false with errno set); syncFolder
// makes the folder's entries reach the disk where the system allows.
int openExclusive(const std::string& path, bool textMode);
bool writeAllAndSync(int fd, const std::string& text);
void closeFile(int fd);
void syncFolder(const std::string& folder);
// Whether a directory entry of that name exists (a link is not followed).
bool entryExists(const std::string& path);

// The folder part of a path ("" when it has none) and its file name.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// The leftover of kind 'n', 'o' or 'j' of `target` for the replacement with
// the digits `id`.
std::string leftoverPath(const std::string& target, const std::string& id, char kind);

// New random digits for a replacement.
std::string newReplacementId();

// One target of a set, as its journal records it.
struct JournalEntry {
    std::string target; // the resolved path the new file is renamed to
    bool hadOldFile = false;
};

// The journals of one running set, locked until release() or the end of the
// process.
class SetJournal {
public:
    SetJournal() = default;
    ~SetJournal();
    SetJournal(const SetJournal&) = delete;
    SetJournal& operator=(const SetJournal&) = delete;

    // Creates and locks the journal in every folder of `entries`, still
    // empty. False with errno set (EEXIST: the digits are taken) when one
    // could not be made; those made are then removed.
    bool create(const std::vector<JournalEntry>& entries, const std::string& id);
    // Writes and syncs the journals' text, once every new file is written:
    // a journal cut short or empty tells that no file was moved yet.
    bool record();
    // The set is replaced: the primary journal goes first, then the copies.
    void removeAll();
    // Unlocks the journals and leaves them on disk.
    void release();

private:
    std::vector<std::string> paths; // primary first
    std::vector<int> locks;
    std::string text;
};

// Renames the old files of an interrupted or failed set back and removes
// the new files of targets that had none. `kept` gets "<target> kept as
// <old file>" for each old file that could not be renamed back. True when
// every old file is back.
bool undoSet(const std::vector<JournalEntry>& entries, const std::string& id, std::vector<std::string>& kept);

// Settles what earlier replacements left for `targets` (resolved paths).
// False with errno set when an interrupted set could not be put back whole
// (its old files are then kept, and named in `kept`).
bool settleLeftovers(const std::vector<std::string>& targets, std::vector<std::string>& kept);

} // namespace kqv
