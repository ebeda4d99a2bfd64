#pragma once
// What a file replacement leaves in a folder while it runs, and how the next
// save or load in that folder puts right what a replacement that died left.
// Nothing found on disk is trusted: a folder may have been renamed, copied
// or unpacked from someone else's archive since, and anyone may have put
// files of any name in it. So recovery only ever renames a leftover onto a
// name that is missing, and removes only leftovers: it never replaces,
// truncates or removes a target or any other file. It reads the set's
// files, and only to refuse more: a save is put right only when every file
// of its set is, byte for byte, what that save left.
//
// Names. Every file a replacement makes lies in the folder of its targets
// and is named ".kqv~" S "." K, where S is 16 random hex digits, one per
// replacement, and K is
//   n<i>  the new content of target i, until it is renamed onto it;
//   o<i>  the old file of target i, set aside while a set is replaced;
//   t     the journal, prepared;
//   j     the journal, committed.
// A journal (ReplacementJournal.h) records, for each target, its name and
// the size and SHA-256 digest of its new content and of its old file.
// Journals are as readable as the set's own files, so whoever may read the
// set may read what its interrupted save left.
//
// A set (FileReplacement.h) is replaced in four steps, so that it has one
// commit point: (1) every new file is written and synced, then the
// journal as `t`; (2) every old file is renamed aside (target -> o<i>),
// the first target's first; (3) the journal is committed by one rename
// (t -> j); (4) every new file is renamed onto its target, which is
// missing by then (n<i> -> target), the first target's last; then the old
// files go, and the journal last. So the journal's name says whether the
// set is to be old or new, and its records say what each name must hold:
//   - `t` (it died before its commit): each target holds its old file, or
//     nothing where it had none; old files set aside go back;
//   - `j` (after its commit), or `t` and `j` that are one file (placed by a
//     link whose first name had not gone yet): each target holds its new
//     content; new files not yet placed go onto their targets;
//   - no journal, new files only: the replacement never set anything aside
//     (or was of one file, which needs no journal); they go.
// Recovery acts per replacement, never per file, and only where the whole
// set fits its state: every leftover it would move and every other
// leftover of it holds the bytes the journal records, and every other name
// of the set holds what the state says (the new file where it was placed,
// the old file where it was not yet set aside, nothing where the old set
// had none). Then the leftovers that fill missing names move and the rest
// go. Otherwise none of it moves: it is kept and named, and no load reads
// a name its journal lists until someone settles it by hand. A journal
// that names targets but fits no state (one of an earlier version, which
// records no contents; a prepared and a committed one that differ;
// leftovers its records do not know) keeps those names from loading in
// the same way. Leftovers with no journal to name their targets (an old
// file without one, a journal of other digits or that is no journal,
// anything not a regular file) are left alone, and named; a journal that
// cannot be read at all (no permission, an error) leaves the whole folder
// unread by loads, for it may stand for any set there.
//
// Names are matched as they are spelled. Another spelling of a name counts
// as that name only where the folder itself finds one entry under both,
// as a volume that ignores case does; that is checked on the folder's
// leftovers, never assumed.
//
// Only whoever holds the folder's lock (FolderLock.h) settles anything:
// without it nothing of another save is renamed or removed, whatever its
// age. Nothing renamed aside is removed, nor renamed again, without
// checking that its name still holds the file that was renamed.

#include "util/filesafety/Folder.h"
#include "util/filesafety/ReplacementJournal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

// A replacement's digits, new for each one.
std::string newReplacementId();

// The leftover of kind 'n' or 'o' of target `index`, or of kind 't' or 'j'
// (the journal; index ignored), of the replacement `id`.
std::string leftoverName(const std::string& id, char kind, int index = 0);

// Whether a name is shaped like a leftover (it starts with the leftovers'
// mark, in any case): no target may have such a name.
bool isLeftoverShapedName(const std::string& name);

// What one replacement left in a folder, and what recovery does with it.
struct InterruptedReplacement {
    enum class Action {
        settle,     // its moves and removals are done
        keep,       // its set does not fit its state: all of it stays, and the names its journal lists are not read
        leaveAlone, // no journal says what it stands for: it stays
    };
    struct Leftover {
        std::string name;
        FileIdentity identity; // as found

        bool operator==(const Leftover& o) const { return name == o.name && identity == o.identity; }
    };
    // What one target holds once the replacement is settled, and where
    // that is now: the target itself, a leftover that moves onto it, or
    // nowhere (empty: the target stays missing).
    struct Placement {
        std::string target, from;
        FileIdentity identity;   // of `from`, as checked
        RecordedContent content; // what `from` holds

        bool moves() const { return !from.empty() && from != target; }
        bool operator==(const Placement& o) const
        {
            return target == o.target && from == o.from && identity == o.identity && content == o.content;
        }
    };

    std::string id;
    Action action = Action::leaveAlone;
    std::string reason;                 // why it is kept ("Groove.kqv is taken")
    std::vector<Leftover> leftovers;    // every leftover of it, by name
    std::vector<JournalEntry> entries;  // the targets its journal names, when it was read
    std::vector<Placement> placements;  // one per target, when it settles

    bool operator==(const InterruptedReplacement& o) const
    {
        return id == o.id && action == o.action && reason == o.reason && leftovers == o.leftovers
               && entries == o.entries && placements == o.placements;
    }
    bool operator!=(const InterruptedReplacement& o) const { return !(*this == o); }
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

    bool operator==(const FolderLeftovers& o) const
    {
        return replacements == o.replacements && foldsCase == o.foldsCase
               && unreadableJournal == o.unreadableJournal && unreadableError == o.unreadableError;
    }
    bool operator!=(const FolderLeftovers& o) const { return !(*this == o); }
};

// Every replacement whose leftovers a folder holds, found by listing it and
// reading its journals (each at most kMaxJournalBytes, opened without
// following a link and checked to be the entry listed) and, where its state
// may be settled, the files of its set (each only when its size is the one
// recorded), and what recovery would do with each. 0 or the error of the
// listing.
int findLeftovers(const Folder& folder, FolderLeftovers& found);

// What a load reads for the entry `target` of a folder whose leftovers are
// `found`: what a replacement that settles places there (the leftover that
// moves onto it, or the target itself, with the bytes it was checked to
// hold, or nothing), else the target itself, unchecked; `keptBy` is set
// instead when a kept replacement names the target, and then nothing may be
// read.
struct StandIn {
    std::string entry;
    FileIdentity identity;
    bool isLeftover = false;
    // A settling replacement's placement: the entry must hold `content`
    // (or be missing, when `exists` is false).
    bool checked = false, exists = false;
    RecordedContent content;
    const InterruptedReplacement* keptBy = nullptr;
};
StandIn standIn(const FolderLeftovers& found, const std::string& target);

// One clause for each replacement that is kept or left alone, as the
// status line names it: "<reason>, so an interrupted save's files stay:
// <leftovers>", "leftovers of an unknown save left alone: ...".
std::vector<std::string> leftoverNotes(const FolderLeftovers& found);

class LockedFolder;

// Does what `found` plans, in a folder whose lock is held: the moves onto
// missing names, then the removals of the leftovers that are done with,
// each only while it is the file that was checked. A replacement one of
// whose names was taken since the plan has its moves undone and is kept.
// `changed` turns true once a leftover was moved or removed. 0, or the
// first error met (then what was not done stays for the next try).
int settleLeftovers(const LockedFolder& locked, const FolderLeftovers& found, bool& changed);

// Renames `from` onto the missing name `to` only while it is the file
// `expected`, holding `content`: it is checked before the rename, and the
// file renamed is checked again after it, for another program may have put
// its own file under `from` between the two; such a file goes back under
// `from`. 0; ENOENT when `from` is missing; EEXIST when it is not that
// file (then it stays, or is put back where it was); or the rename's
// error. `locked` (may be null) places
// by a look and a rename where the file system has no single step.
int renameIfStillOwn(const Folder& folder, const LockedFolder* locked, const std::string& from,
                     const std::string& to, const FileIdentity& expected, const RecordedContent& content);

} // namespace kqv
