#pragma once
// What a file replacement leaves in a folder while it runs, and how the next
// save or load in that folder puts right what a replacement that died left.
// Nothing found on disk is trusted: a folder may have been renamed, copied
// or unpacked from someone else's archive since, and anyone may have put
// files of any name in it. So recovery only ever renames a leftover onto a
// name that is missing, and removes only leftovers: it never replaces,
// truncates or removes a target or any other file, and it reads nothing but
// journals to decide. A leftover can do no more harm than the file it
// stands for.
//
// Names. Every file a replacement makes lies in the folder of its targets
// and is named ".kqv~" S "." K, where S is 16 random hex digits, one per
// replacement, and K is
//   n<i>  the new content of target i, until it is renamed onto it;
//   o<i>  the old file of target i, set aside while a set is replaced;
//   t     the journal, prepared;
//   j     the journal, committed.
// A journal holds S and, for each target, its plain name in the folder and
// whether it had an old file, closed by a checksum.
//
// A set (FileReplacement.h) is replaced in four steps, so that it has one
// commit point: (1) every new file is written and synced, then the
// journal as `t`; (2) every old file is renamed aside (target -> o<i>);
// (3) the journal is committed by one rename (t -> j); (4) every new file
// is renamed onto its target, which is missing by then (n<i> -> target);
// then the old files go, and the journal last. So the journal's name alone
// says whether the set is old or new:
//   - `t` (it died before its commit): each old file goes back onto its
//     target, when that is missing; the new files and the journal go;
//   - `j` (after its commit): each new file goes onto its target, when that
//     is missing; the old files and the journal go;
//   - no journal, new files only: the replacement never set anything aside
//     (or was of one file, which needs no journal); they go.
// A leftover whose target's name is taken by then (by a file someone put
// there meanwhile) is kept and named, with the rest of its replacement's
// leftovers. Leftovers that fit none of these (an old file without a
// journal, a journal that does not read whole, anything not a regular
// file, a journal of other digits) are left alone, and named.

#include "util/filesafety/Folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

// A replacement's digits, new for each one.
std::string newReplacementId();

// The leftover of kind 'n' or 'o' of target `index`, or of kind 't' or 'j'
// (the journal; index ignored), of the replacement `id`.
std::string leftoverName(const std::string& id, char kind, int index = 0);

// One target of a set, as its journal records it.
struct JournalEntry {
    std::string name; // plain entry name in the folder, not starting as a leftover's
    bool hadOldFile = false;
};

constexpr int kMaxJournalEntries = 16;

std::string journalText(const std::string& id, const std::vector<JournalEntry>& entries);
// False for text that is not a whole journal of `id` with plain, distinct
// names.
bool parseJournal(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries);

// What one replacement left in a folder, and what recovery does with it.
struct InterruptedReplacement {
    enum class State {
        stale,       // new files only: they go
        uncommitted, // a prepared journal: the old files go back
        committed,   // a committed journal: the new files go in place
        unknown,     // fits no rule: left alone
    };
    // A leftover that recovery renames onto its target.
    struct Move {
        std::string leftover, target;
        FileIdentity identity; // of the leftover, as found
        bool targetMissing = false;
    };

    std::string id;
    State state = State::unknown;
    std::vector<std::string> leftovers; // every leftover of it, sorted
    std::vector<Move> moves;
    int64_t newestChange = 0; // the latest status change of its leftovers, in seconds
};

// Every replacement whose leftovers a folder holds, found by listing it and
// reading its journals (each at most a few KiB, opened without following a
// link and checked to be the entry listed). 0 or the error of the listing.
int findLeftovers(const Folder& folder, std::vector<InterruptedReplacement>& found);

// The entry that stands for `target` in a folder where `found` was found:
// the leftover that recovery would rename onto it when it is missing,
// else the target itself. `identity` receives the leftover's identity, or
// is left as it is for the target.
std::string standIn(const std::vector<InterruptedReplacement>& found, const std::string& target,
                    FileIdentity& identity);

// Puts right what `found` holds: the moves onto missing names, then the
// removals of the leftovers that are done with. With `olderThanSeconds`
// above 0 only replacements whose leftovers have not changed for that long
// are settled (a folder that cannot be locked, where a younger one might
// still be running). `notes` receives one clause for each replacement left
// alone or kept; `changed` turns true once a leftover was moved or removed.
// 0, or the first error met (then what was not done stays for the next
// try).
int settleLeftovers(const Folder& folder, const std::vector<InterruptedReplacement>& found,
                    int64_t olderThanSeconds, std::vector<std::string>& notes, bool& changed);

} // namespace kqv
