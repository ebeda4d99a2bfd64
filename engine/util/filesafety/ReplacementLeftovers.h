#pragma once
// What a file replacement leaves in a folder while it runs, and how the next
// save or load in that folder puts right what a replacement that died left.
// Nothing found on disk is trusted: a folder may have been renamed, copied
// or unpacked from someone else's archive since.
//
// Names. Every file a replacement makes lies in the folder of the target it
// serves and is named ".kqv~" S "." K, where S is 16 random hex digits, one
// per replacement, and K is
//   n<i>  the new content of the folder's target i, until it is renamed onto it;
//   o<i>  the old file of target i, moved aside while a set is replaced;
//   t     the journal while it is written;
//   j     the journal of a set.
// So a leftover names its replacement in its own name, and a target only
// by its place in the journal of the same folder.
//
// Sets (two files or more). Every new file is written and synced first.
// Then each folder of the set gets its journal: the digits, and for each
// of its targets its plain name (no folder), whether it had an old file,
// and the size and a hash of its new content; the whole is closed by a
// checksum. It is written as 't', synced, and renamed to 'j', so a journal
// is whole or missing. Only then are the targets replaced, first those that
// had an old file (the old one renamed aside, the new one into place), then
// those that had none (the new file into place). The journal is removed
// once every target is replaced (the set is then replaced), and the old
// files after it.
//
// Recovery, folder by folder, under the folder's lock (FolderLock.h), so no
// replacement runs there meanwhile. For each replacement S that left files:
//   - no journal: S finished, or never replaced a file; its leftovers are
//     removed;
//   - a journal that is whole and fits what is on disk (its digits are
//     those of its name, its names plain entries, its leftovers regular
//     files): when a target that had no old file already holds its new
//     content, every target that had an old one does too, and the rest of
//     the new files are renamed into place (the set is new); else every old
//     file is renamed back over a target that is missing or still holds
//     exactly the new content of S (the set is old). A target is never
//     removed, and never replaced unless it holds what S wrote;
//   - anything else is left alone: not removed, not acted on.
// A single file needs no journal: its new content replaces the old one in
// one rename, so an 'n' without a journal is always stale.

#include "util/filesafety/Folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

// A replacement's digits, new for each one.
std::string newReplacementId();

// The leftover of kind 'n' or 'o' of a folder's target `index`, or of kind
// 'j' or 't' (the journal; index ignored), for the replacement `id`.
std::string leftoverName(const std::string& id, char kind, int index = 0);

// The hash of a new file's content that a journal records.
uint64_t contentHash(const std::string& content);

// One target of a set in one folder, as its journal records it.
struct JournalEntry {
    std::string name; // plain entry name in the folder
    bool hadOldFile = false;
    uint64_t size = 0; // of the new content
    uint64_t hash = 0;
};

constexpr int kMaxJournalEntries = 16;

std::string journalText(const std::string& id, const std::vector<JournalEntry>& entries);
// False for text that is not a whole journal of `id` with plain names.
bool parseJournal(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries);

// Puts right what replacements that died left in `folder`, which the
// caller has locked. `kept` gets "<target> kept as <old file>" for each old
// file that could not be renamed back. False (errno set) when an
// interrupted set could not be put back whole.
bool settleFolder(const Folder& folder, std::vector<std::string>& kept);

} // namespace kqv
