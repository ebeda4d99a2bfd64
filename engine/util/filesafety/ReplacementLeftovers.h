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
// whether it had an old file, closed by a checksum. Journals are as
// readable as the set's own files, so whoever may read the set may read
// what its interrupted save left.
//
// A set (FileReplacement.h) is replaced in four steps, so that it has one
// commit point: (1) every new file is written and synced, then the
// journal as `t`; (2) every old file is renamed aside (target -> o<i>);
// (3) the journal is committed by one rename (t -> j); (4) every new file
// is renamed onto its target, which is missing by then (n<i> -> target),
// the first target last; then the old files go, and the journal last. So the journal's name alone
// says whether the set is old or new:
//   - `t` (it died before its commit): the old files go back onto their
//     targets; the new files and the journal go;
//   - `j` (after its commit): the new files go onto their targets; the old
//     files and the journal go;
//   - no journal, new files only: the replacement never set anything aside
//     (or was of one file, which needs no journal); they go.
// Recovery acts per replacement, never per file: its leftovers move only
// when every name they fill is missing and every other name of its set
// stands as the journal says it must (a new file already placed; an old
// file not yet set aside, and no file where the old set had none). When a
// name they would fill is taken (a file someone put back or wrote
// meanwhile), or another name of the set is not as it must be, none of
// them moves: they are kept and named, and no load reads that set until
// someone settles them by hand. So leftovers copied into another folder
// fill a set there only where it comes out whole, and not beside a lone
// file of the set's first name (a pattern saved alone): a set's first file
// is the first set aside and the last put in place. Leftovers that fit none of the states (an
// old file without a journal, a journal of other digits or that is no
// journal, anything not a regular file) are left alone, and named; a
// journal that cannot be read at all (no permission, an error) leaves the
// whole folder unread by loads, for it may stand for any set there.
//
// Names are matched as they are spelled. Another spelling of a name counts
// as that name only where the folder itself finds one entry under both,
// as a volume that ignores case does; that is checked on the folder's
// leftovers, never assumed.
//
// Only whoever holds the folder's lock (FolderLock.h) settles anything:
// without it nothing of another save is renamed or removed, whatever its
// age.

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
    enum class Action {
        settle,     // its moves and removals are done
        keep,       // a name is taken or missing: all of it stays, and its set is not read
        leaveAlone, // unknown
    };
    // A leftover that recovery renames onto its target.
    struct Move {
        std::string leftover, target;
        FileIdentity identity; // of the leftover, as found
    };

    std::string id;
    State state = State::unknown;
    Action action = Action::leaveAlone;
    std::vector<std::string> leftovers; // every leftover of it, sorted
    std::vector<JournalEntry> entries;  // its journal's targets, when it was read
    std::vector<Move> moves;
    std::string keptBecause; // why it is kept: "<name> is taken" or "<name> is missing"
};

// What a folder holds of interrupted replacements.
struct FolderLeftovers {
    std::vector<InterruptedReplacement> replacements; // by their digits
    // The folder finds an entry under a spelling of other case (checked on
    // a leftover of it).
    bool foldsCase = false;
    // The first journal that could not be read (a link, FIFO or device
    // under its name, no permission, a read error, too large) and why.
    std::string unreadableJournal;
    int unreadableError = 0;
};

// Every replacement whose leftovers a folder holds, found by listing it and
// reading its journals (each at most a few KiB, opened without following a
// link and checked to be the entry listed), and what recovery would do with
// each, from the names as they stand now. 0 or the error of the listing.
int findLeftovers(const Folder& folder, FolderLeftovers& found);

// What a load reads for the entry `target` of a folder whose leftovers are
// `found`: the leftover that recovery moves onto it, when one does (its
// identity as found), else the target itself; `keptBy` is set instead when
// a kept replacement names the target, and then nothing may be read.
struct StandIn {
    std::string entry;
    FileIdentity identity;
    bool isLeftover = false;
    const InterruptedReplacement* keptBy = nullptr;
};
StandIn standIn(const FolderLeftovers& found, const std::string& target);

// One clause for each replacement that is kept or left alone, as the
// status line names it: "<name> is taken, so an interrupted save's files
// stay: <leftovers>", "leftovers of an unknown save left alone: ...".
std::vector<std::string> leftoverNotes(const FolderLeftovers& found);

class LockedFolder;

// Does what `found` plans, in a folder whose lock is held: the moves onto
// missing names, then the removals of the leftovers that are done with. A
// replacement one of whose names was taken since the plan has its moves
// undone and is kept. `changed` turns true once a leftover was moved or
// removed. 0, or the first error met (then what was not done stays for the
// next try).
int settleLeftovers(const LockedFolder& locked, const FolderLeftovers& found, bool& changed);

// Whether a name is shaped like a leftover (it starts with the leftovers'
// mark): no target may have such a name.
bool isLeftoverShapedName(const std::string& name);

} // namespace kqv
