#include "util/filesafety/ReplacementLeftovers.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>

namespace kqv {
namespace {

constexpr char kPrefix[] = ".kqv~";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kIdDigits = 16;

bool isHexDigits(const std::string& text)
{
    return text.size() == kIdDigits
           && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A target's index in a leftover's name: a small decimal number without
// leading zero.
bool parseIndex(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value < kMaxJournalEntries;
}

// A leftover's name split into its parts; false for any other name.
struct LeftoverName {
    std::string id;
    char kind = 0;
    int index = 0;
};

bool parseLeftoverName(const std::string& name, LeftoverName& out)
{
    const size_t kindAt = kPrefixLength + kIdDigits + 1;
    if (name.size() <= kindAt || name.compare(0, kPrefixLength, kPrefix) != 0 || name[kindAt - 1] != '.')
        return false;
    out.id = name.substr(kPrefixLength, kIdDigits);
    out.kind = name[kindAt];
    out.index = 0;
    const std::string index = name.substr(kindAt + 1);
    if (!isHexDigits(out.id))
        return false;
    if (out.kind == 'j' || out.kind == 't')
        return index.empty();
    return (out.kind == 'n' || out.kind == 'o') && parseIndex(index, out.index);
}

using Action = InterruptedReplacement::Action;
using Placement = InterruptedReplacement::Placement;

// What the listing found of one replacement.
struct Found {
    std::map<std::string, EntryStatus> entries; // by leftover name
    std::map<int, std::string> newFiles, oldFiles;
    bool prepared = false, committed = false, allRegular = true;

    const std::string* newFile(size_t index) const { return find(newFiles, index); }
    const std::string* oldFile(size_t index) const { return find(oldFiles, index); }

private:
    static const std::string* find(const std::map<int, std::string>& files, size_t index)
    {
        const auto it = files.find(int(index));
        return it == files.end() ? nullptr : &it->second;
    }
};

// Every state a replacement's leftovers can be found in, what recovery
// does with it and the reason the status line gives for keeping it ("%s":
// the name at fault).
enum class Fit {
    newFilesOnly,     // no journal, new files only: they go
    uncommitted,      // every name as the prepared journal says: the old set comes back
    committed,        // every name as the committed journal says: the new set goes in place
    nameTaken,        // a name the state wants filled or missing holds another file
    nameMissing,      // a name the state wants filled is missing, and no leftover fills it
    notAsLeft,        // a file of the set holds other bytes than the journal records
    unreadable,       // a file of the set cannot be read to tell
    withoutContents,  // a journal of an earlier version: it names targets, records no bytes
    journalsDiffer,   // a prepared and a committed journal that are not one
    noStateOfJournal, // leftovers the journal does not know, or not regular files
    noJournal,        // nothing says what it stands for
};

struct FitRule {
    Fit fit;
    Action action;
    const char* reason;
};

constexpr FitRule kFits[] = {
    {Fit::newFilesOnly, Action::settle, ""},
    {Fit::uncommitted, Action::settle, ""},
    {Fit::committed, Action::settle, ""},
    {Fit::nameTaken, Action::keep, "%s is taken"},
    {Fit::nameMissing, Action::keep, "%s is missing"},
    {Fit::notAsLeft, Action::keep, "%s is not as that save left it"},
    {Fit::unreadable, Action::keep, "%s cannot be read"},
    {Fit::withoutContents, Action::keep, "its journal is an earlier version's, which records no contents"},
    {Fit::journalsDiffer, Action::keep, "its prepared and committed journals differ"},
    {Fit::noStateOfJournal, Action::keep, "its leftovers fit no state of its journal"},
    {Fit::noJournal, Action::leaveAlone, ""},
};

// How a replacement was found, and the name that decided it.
struct Verdict {
    Verdict(Fit fit, std::string name = {}) : fit(fit), name(std::move(name)) {}
    Fit fit;
    std::string name;
};

void apply(const Verdict& verdict, InterruptedReplacement& r)
{
    const FitRule& rule = *std::find_if(std::begin(kFits), std::end(kFits),
                                        [&](const FitRule& f) { return f.fit == verdict.fit; });
    r.action = rule.action;
    r.reason = rule.reason;
    const size_t at = r.reason.find("%s");
    if (at != std::string::npos)
        r.reason.replace(at, 2, verdict.name);
    if (r.action != Action::settle)
        r.placements.clear();
}

// Errors of a read that say the entry changed while it was looked at (a
// save running where no lock is held), not that it cannot be read.
bool changedMeanwhile(int error)
{
    return error == ENOENT || error == ELOOP || error == kNotRegularFileError;
}

// A file's bytes against a record: 0 when they are those, kDiffers when
// they are not (its size, its bytes, not a regular file, or gone since it
// was listed), else the error of its read.
constexpr int kDiffers = -1;

int compareContent(const Folder& folder, const std::string& name, const EntryStatus& status,
                   const RecordedContent& content)
{
    if (status.kind != EntryKind::file || status.size != content.size || content.size > kMaxCheckedFileBytes)
        return kDiffers;
    int fd = -1;
    if (const int failed = folder.openRegular(name, status.identity, false, fd))
        return changedMeanwhile(failed) ? kDiffers : failed;
    std::string bytes;
    const int read = readWhole(fd, size_t(content.size), bytes);
    closeFile(fd);
    if (read != 0)
        return read == EFBIG ? kDiffers : read;
    return recordedContentOf(bytes) == content ? 0 : kDiffers;
}

// Reads a journal whole: true when it was read. A journal larger than any
// this program writes is read as no journal (an empty text); one that
// cannot be read is noted in `out`, unless it changed meanwhile.
bool readJournal(const Folder& folder, const Found& f, const std::string& name, std::string& text,
                 FolderLeftovers& out)
{
    text.clear();
    const EntryStatus& status = f.entries.at(name);
    if (status.kind != EntryKind::file)
        return false; // no journal of this program's
    if (status.size > kMaxJournalBytes)
        return true;
    int fd = -1;
    int failed = folder.openRegular(name, status.identity, false, fd);
    if (failed == 0) {
        failed = readWhole(fd, kMaxJournalBytes, text);
        closeFile(fd);
    }
    if (failed == 0 || failed == EFBIG)
        return true;
    if (!changedMeanwhile(failed) && out.unreadableError == 0) {
        out.unreadableJournal = name;
        out.unreadableError = failed;
    }
    return false;
}

// The targets a journal's text names, in either format; none when it is
// no journal of `id`.
std::vector<JournalEntry> namedTargets(const std::string& text, const std::string& id)
{
    std::vector<JournalEntry> entries;
    if (!parseJournal(text, id, entries))
        parseJournalWithoutContents(text, id, entries);
    return entries;
}

// What one target of a replacement whose journal was read must hold in its
// state, and whether it and every leftover of it do: its placement, or why
// not.
Verdict checkTarget(const Folder& folder, const Found& f, size_t index, const JournalEntry& e, bool committed,
                    Placement& p)
{
    const std::string* newFile = f.newFile(index);
    const std::string* oldFile = f.oldFile(index);
    const bool wanted = committed || e.hadOldFile;
    const RecordedContent& want = committed ? e.newContent : e.oldContent;
    // The leftover that holds what the target wants, and the other one.
    const std::string* source = committed ? newFile : oldFile;
    const std::string* other = committed ? oldFile : newFile;
    const RecordedContent& otherContent = committed ? e.oldContent : e.newContent;

    EntryStatus target;
    if (folder.status(e.name, target) != 0)
        return {Fit::unreadable, e.name};
    p = {e.name, {}, {}, want};
    if (!wanted) {
        if (target.kind != EntryKind::missing)
            return {Fit::nameTaken, e.name};
    } else if (target.kind == EntryKind::missing) {
        if (source == nullptr)
            return {Fit::nameMissing, e.name};
        p.from = *source;
        p.identity = f.entries.at(*source).identity;
    } else {
        // Placed already, or not yet set aside (or both names of one file,
        // where a link was made and its first name had not gone yet).
        const int compared = compareContent(folder, e.name, target, want);
        if (compared != 0)
            return {compared != kDiffers ? Fit::unreadable : source != nullptr ? Fit::nameTaken : Fit::notAsLeft, e.name};
        p.from = e.name;
        p.identity = target.identity;
    }
    // Every leftover of the target holds what the journal records for it;
    // a source that is one file with the target was checked as the target.
    const bool sourceIsTarget = source != nullptr && target.kind == EntryKind::file
                                && f.entries.at(*source).identity == target.identity;
    const struct {
        const std::string* name;
        const RecordedContent* content;
    } leftovers[] = {{sourceIsTarget ? nullptr : source, &want}, {other, &otherContent}};
    for (const auto& left : leftovers)
        if (left.name != nullptr) {
            const int compared = compareContent(folder, *left.name, f.entries.at(*left.name), *left.content);
            if (compared != 0)
                return {compared == kDiffers ? Fit::notAsLeft : Fit::unreadable, *left.name};
        }
    return {committed ? Fit::committed : Fit::uncommitted};
}

// The state of a replacement's leftovers, its journal's targets and, where
// it settles, its placements.
Verdict classify(const Folder& folder, const Found& f, InterruptedReplacement& r, FolderLeftovers& out)
{
    if (!f.prepared && !f.committed)
        return {f.allRegular && f.oldFiles.empty() ? Fit::newFilesOnly : Fit::noJournal};
    std::string prepared, committedText;
    const bool preparedRead = f.prepared && readJournal(folder, f, leftoverName(r.id, 't'), prepared, out);
    const bool committedRead = f.committed && readJournal(folder, f, leftoverName(r.id, 'j'), committedText, out);
    if (f.prepared && f.committed) {
        // One journal under both names (committed by a link that had not
        // lost its first name yet), or a copy of such: committed. Else two
        // journals: their names are kept from loading.
        const bool oneFile = f.entries.at(leftoverName(r.id, 't')).identity
                             == f.entries.at(leftoverName(r.id, 'j')).identity;
        if (!preparedRead || !committedRead || (!oneFile && prepared != committedText)) {
            r.entries = namedTargets(committedText, r.id);
            for (const JournalEntry& e : namedTargets(prepared, r.id))
                if (std::none_of(r.entries.begin(), r.entries.end(), [&](const JournalEntry& o) { return o.name == e.name; }))
                    r.entries.push_back(e);
            return {r.entries.empty() ? Fit::noJournal : Fit::journalsDiffer};
        }
    }
    if (!(f.committed ? committedRead : preparedRead))
        return {Fit::noJournal};
    const std::string& text = f.committed ? committedText : prepared;
    if (!parseJournal(text, r.id, r.entries)) {
        if (parseJournalWithoutContents(text, r.id, r.entries))
            return {Fit::withoutContents};
        // A journal cut short while it was prepared: nothing was set aside.
        return {!f.committed && f.oldFiles.empty() && f.allRegular ? Fit::newFilesOnly : Fit::noJournal};
    }
    if (!f.allRegular)
        return {Fit::noStateOfJournal};
    for (const auto& [index, name] : f.newFiles)
        if (size_t(index) >= r.entries.size())
            return {Fit::noStateOfJournal};
    for (const auto& [index, name] : f.oldFiles)
        if (size_t(index) >= r.entries.size() || !r.entries[size_t(index)].hadOldFile)
            return {Fit::noStateOfJournal};
    for (size_t i = 0; i < r.entries.size(); ++i) {
        Placement p;
        const Verdict verdict = checkTarget(folder, f, i, r.entries[i], f.committed, p);
        if (verdict.fit != Fit::committed && verdict.fit != Fit::uncommitted)
            return verdict;
        r.placements.push_back(p);
    }
    return {f.committed ? Fit::committed : Fit::uncommitted};
}

char otherCase(char c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    return c;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return otherCase(x) == y || x == y; });
}

// Whether the folder finds the entry `name` under its other-case spelling
// too, as the same file.
bool findsOtherCase(const Folder& folder, const std::string& name)
{
    std::string other = name;
    std::transform(other.begin(), other.end(), other.begin(), otherCase);
    EntryStatus asNamed, asOther;
    return other != name && folder.status(name, asNamed) == 0 && asNamed.kind != EntryKind::missing
           && folder.status(other, asOther) == 0 && asOther.kind == asNamed.kind
           && asOther.identity == asNamed.identity;
}

bool sameName(const FolderLeftovers& found, const std::string& a, const std::string& b)
{
    return a == b || (found.foldsCase && equalIgnoringCase(a, b));
}

// A replacement that settles keeps away from the names that replacements
// planned before it fill: one of its moves onto such a name keeps it.
void plan(const FolderLeftovers& found, std::vector<std::string>& filled, InterruptedReplacement& r)
{
    if (r.action != Action::settle)
        return;
    for (const Placement& p : r.placements)
        if (p.moves()
            && std::any_of(filled.begin(), filled.end(), [&](const std::string& name) { return sameName(found, name, p.target); })) {
            apply({Fit::nameTaken, p.target}, r);
            return;
        }
    for (const Placement& p : r.placements)
        if (p.moves())
            filled.push_back(p.target);
}

std::string someNames(const std::vector<InterruptedReplacement::Leftover>& leftovers)
{
    std::string text;
    for (size_t i = 0; i < leftovers.size() && i < 2; ++i)
        text += (i > 0 ? ", " : "") + leftovers[i].name;
    if (leftovers.size() > 2)
        text += " and " + std::to_string(leftovers.size() - 2) + " more";
    return text;
}

// The leftovers that go once the moves are done: all but those moved, the
// journal last.
std::vector<InterruptedReplacement::Leftover> removals(const InterruptedReplacement& r)
{
    std::vector<InterruptedReplacement::Leftover> going, journal;
    for (const InterruptedReplacement::Leftover& left : r.leftovers) {
        const bool moved = std::any_of(r.placements.begin(), r.placements.end(),
                                       [&](const Placement& p) { return p.moves() && p.from == left.name; });
        LeftoverName parsed;
        parseLeftoverName(left.name, parsed);
        if (!moved)
            (parsed.kind == 'j' || parsed.kind == 't' ? journal : going).push_back(left);
    }
    going.insert(going.end(), journal.begin(), journal.end());
    return going;
}

// Moves the leftovers of `r` onto their targets, each checked to be the
// file that was planned once it is there. EEXIST when a target was taken
// since the plan, or a leftover is not the file planned: then those it
// moved go back, and it is kept.
int moveAll(const LockedFolder& locked, const InterruptedReplacement& r, bool& changed)
{
    std::vector<const Placement*> moved;
    for (const Placement& p : r.placements) {
        if (!p.moves())
            continue;
        int failed = locked.renameOntoMissing(p.from, p.target);
        if (failed == 0) {
            changed = true;
            EntryStatus now;
            if (locked.folder().status(p.target, now) == 0 && now.identity == p.identity) {
                moved.push_back(&p);
                continue;
            }
            // Another file than the one checked: it goes back, and the
            // replacement is kept.
            locked.renameOntoMissing(p.target, p.from);
            failed = EEXIST;
        }
        for (auto back = moved.rbegin(); back != moved.rend(); ++back)
            renameIfStillOwn(locked.folder(), &locked, (*back)->target, (*back)->from, (*back)->identity,
                             (*back)->content);
        return failed;
    }
    return 0;
}

} // namespace

std::string newReplacementId()
{
    static std::atomic<uint64_t> counter{0};
    uint64_t value = 0;
    try {
        std::random_device device;
        value = (uint64_t(device()) << 32) ^ device();
    } catch (...) {
    }
    const auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    value ^= now ^ (++counter * 0x9e3779b97f4a7c15ull);
    char text[kIdDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string leftoverName(const std::string& id, char kind, int index)
{
    std::string name = std::string(kPrefix) + id + "." + kind;
    if (kind == 'n' || kind == 'o')
        name += std::to_string(index);
    return name;
}

bool isLeftoverShapedName(const std::string& name)
{
    return equalIgnoringCase(name.substr(0, kPrefixLength), kPrefix);
}

int findLeftovers(const Folder& folder, FolderLeftovers& found)
{
    found = {};
    std::vector<std::string> names;
    if (const int failed = folder.names(names))
        return failed;
    std::map<std::string, Found> byId;
    for (const std::string& name : names) {
        LeftoverName parsed;
        if (!parseLeftoverName(name, parsed))
            continue;
        Found& f = byId[parsed.id];
        EntryStatus& status = f.entries[name];
        if (folder.status(name, status) != 0 || status.kind != EntryKind::file)
            f.allRegular = false;
        switch (parsed.kind) {
        case 'n': f.newFiles[parsed.index] = name; break;
        case 'o': f.oldFiles[parsed.index] = name; break;
        case 't': f.prepared = true; break;
        default: f.committed = true; break;
        }
    }
    if (byId.empty())
        return 0;
    found.foldsCase = findsOtherCase(folder, byId.begin()->second.entries.begin()->first);
    std::vector<std::string> filled;
    for (const auto& [id, f] : byId) {
        InterruptedReplacement r;
        r.id = id;
        for (const auto& [name, status] : f.entries)
            r.leftovers.push_back({name, status.identity});
        apply(classify(folder, f, r, found), r);
        plan(found, filled, r);
        found.replacements.push_back(std::move(r));
    }
    return 0;
}

StandIn standIn(const FolderLeftovers& found, const std::string& target)
{
    StandIn stand;
    stand.entry = target;
    for (const InterruptedReplacement& r : found.replacements)
        if (r.action == Action::keep)
            for (const JournalEntry& e : r.entries)
                if (sameName(found, e.name, target)) {
                    stand.keptBy = &r;
                    return stand;
                }
    // What a move puts there, else what a settling replacement found there.
    const Placement* placed = nullptr;
    for (const InterruptedReplacement& r : found.replacements)
        if (r.action == Action::settle)
            for (const Placement& p : r.placements)
                if (sameName(found, p.target, target) && (placed == nullptr || p.moves()))
                    placed = &p;
    if (placed != nullptr) {
        stand.checked = true;
        stand.exists = !placed->from.empty();
        stand.entry = stand.exists ? placed->from : target;
        stand.identity = placed->identity;
        stand.isLeftover = placed->moves();
        stand.content = placed->content;
    }
    return stand;
}

std::vector<std::string> leftoverNotes(const FolderLeftovers& found)
{
    std::vector<std::string> notes;
    for (const InterruptedReplacement& r : found.replacements) {
        if (r.action == Action::leaveAlone)
            notes.push_back("leftovers of an unknown save left alone: " + someNames(r.leftovers));
        else if (r.action == Action::keep)
            notes.push_back(r.reason + ", so an interrupted save's files stay: " + someNames(r.leftovers));
    }
    return notes;
}

int settleLeftovers(const LockedFolder& locked, const FolderLeftovers& found, bool& changed)
{
    const Folder& folder = locked.folder();
    for (const InterruptedReplacement& r : found.replacements) {
        if (r.action != Action::settle)
            continue;
        const int moved = moveAll(locked, r, changed);
        if (moved == EEXIST)
            continue; // kept: the next look names it
        if (moved != 0)
            return moved;
        if (std::any_of(r.placements.begin(), r.placements.end(), [](const Placement& p) { return p.moves(); }))
            if (const int failed = folder.sync())
                return failed;
        // Each leftover goes only while it is the file that was looked at;
        // one that is not stays, with the rest of its replacement.
        for (const InterruptedReplacement::Leftover& left : removals(r)) {
            EntryStatus now;
            if (const int failed = folder.status(left.name, now))
                return failed;
            if (now.kind == EntryKind::missing)
                continue;
            if (now.identity != left.identity) {
                addFileNote(left.name + " changed while it was put right, so it stays");
                break;
            }
            const int failed = folder.remove(left.name);
            if (failed == 0)
                changed = true;
            else if (failed != ENOENT)
                return failed;
        }
    }
    return 0;
}

int renameIfStillOwn(const Folder& folder, const LockedFolder* locked, const std::string& from,
                     const std::string& to, const FileIdentity& expected, const RecordedContent& content)
{
    const auto rename = [&](const std::string& a, const std::string& b) {
        return locked != nullptr ? locked->renameOntoMissing(a, b) : folder.renameOntoMissing(a, b);
    };
    EntryStatus before;
    if (const int failed = folder.status(from, before))
        return failed;
    if (before.kind == EntryKind::missing)
        return ENOENT;
    if (before.kind != EntryKind::file || before.identity != expected)
        return EEXIST;
    if (const int failed = rename(from, to))
        return failed;
    EntryStatus after;
    const bool own = folder.status(to, after) == 0 && after.identity == expected
                     && compareContent(folder, to, after, content) == 0;
    if (own)
        return 0;
    rename(to, from);
    return EEXIST;
}

} // namespace kqv
