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
constexpr char kJournalMagic[] = "kqv-set 3";
constexpr char kJournalEnd[] = "end";
// 16 names of at most 255 bytes and a few bytes each besides.
constexpr size_t kMaxJournalBytes = 8 * 1024;

std::string hex16(uint64_t value)
{
    char text[kIdDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool isHexDigits(const std::string& text)
{
    return text.size() == kIdDigits
           && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A small decimal number without sign or leading zero.
bool parseIndex(const std::string& text, int limit, int& value)
{
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value < limit;
}

uint64_t checksum(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : text) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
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
    return (out.kind == 'n' || out.kind == 'o') && parseIndex(index, kMaxJournalEntries, out.index);
}

using State = InterruptedReplacement::State;
using Action = InterruptedReplacement::Action;

// What the listing found of one replacement.
struct Found {
    std::map<std::string, EntryStatus> entries; // by leftover name
    std::map<int, std::string> newFiles, oldFiles;
    bool prepared = false, committed = false, allRegular = true;
};

// Reads a journal whole: 0, or why it could not be read. A journal larger
// than any this program writes is read as no journal (an empty text).
int readJournalText(const Folder& folder, const std::string& name, const EntryStatus& status, std::string& text)
{
    text.clear();
    if (status.size > kMaxJournalBytes)
        return 0;
    int fd = -1;
    if (const int failed = folder.openRegular(name, status.identity, false, fd))
        return failed;
    const int read = readWhole(fd, kMaxJournalBytes, text);
    closeFile(fd);
    return read == EFBIG ? 0 : read;
}

// Errors of a journal's read that say it changed while it was looked at
// (a save running where no lock is held), not that it cannot be read.
bool changedMeanwhile(int error)
{
    return error == ENOENT || error == ELOOP || error == kNotRegularFileError;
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

// The state a replacement's leftovers are in, its journal and its moves.
void classify(const Folder& folder, const Found& f, InterruptedReplacement& r, FolderLeftovers& out)
{
    r.state = State::unknown;
    if (f.prepared && f.committed)
        return;
    if (!f.prepared && !f.committed) {
        if (f.allRegular && f.oldFiles.empty())
            r.state = State::stale;
        return;
    }
    const std::string journal = leftoverName(r.id, f.committed ? 'j' : 't');
    const EntryStatus& status = f.entries.at(journal);
    if (status.kind != EntryKind::file)
        return; // no journal of this program's
    std::string text;
    if (const int failed = readJournalText(folder, journal, status, text)) {
        if (!changedMeanwhile(failed) && out.unreadableError == 0) {
            out.unreadableJournal = journal;
            out.unreadableError = failed;
        }
        return;
    }
    std::vector<JournalEntry> entries;
    if (!parseJournal(text, r.id, entries)) {
        // A journal cut short while it was prepared: nothing was set aside.
        if (f.prepared && f.oldFiles.empty() && f.allRegular)
            r.state = State::stale;
        return;
    }
    if (!f.allRegular)
        return;
    for (const auto& [index, name] : f.newFiles)
        if (size_t(index) >= entries.size())
            return;
    for (const auto& [index, name] : f.oldFiles)
        if (size_t(index) >= entries.size() || !entries[size_t(index)].hadOldFile)
            return;
    const auto& movedFiles = f.committed ? f.newFiles : f.oldFiles;
    for (const auto& [index, name] : movedFiles)
        r.moves.push_back({name, entries[size_t(index)].name, f.entries.at(name).identity});
    r.entries = std::move(entries);
    r.state = f.committed ? State::committed : State::uncommitted;
}

// Whether the set of `r` stands as its journal says it must beside its
// moves: a name not filled by a move holds a new file already placed
// (committed), or an old file not yet set aside (uncommitted), where the
// old set had one, and nothing where it had none. Else what is amiss:
// "<name> is missing" or "<name> is taken".
std::string amissInSet(const Folder& folder, const InterruptedReplacement& r)
{
    for (const JournalEntry& e : r.entries) {
        const bool moved = std::any_of(r.moves.begin(), r.moves.end(),
                                       [&](const InterruptedReplacement::Move& m) { return m.target == e.name; });
        if (moved)
            continue;
        const bool stands = r.state == State::committed || e.hadOldFile;
        EntryStatus now;
        if (folder.status(e.name, now) != 0)
            return e.name + " cannot be looked at";
        if (stands && now.kind == EntryKind::missing)
            return e.name + " is missing";
        if (!stands && now.kind != EntryKind::missing)
            return e.name + " is taken";
    }
    return {};
}

// What recovery does with `r`, given the names that replacements planned
// before it fill.
void plan(const Folder& folder, const FolderLeftovers& found, std::vector<std::string>& filled,
          InterruptedReplacement& r)
{
    if (r.state == State::unknown) {
        r.action = Action::leaveAlone;
        return;
    }
    r.action = Action::settle;
    if (r.state == State::stale)
        return;
    std::vector<InterruptedReplacement::Move> moves;
    for (const InterruptedReplacement::Move& m : r.moves) {
        EntryStatus target;
        const bool looked = folder.status(m.target, target) == 0;
        // A leftover that is a second name of its target already (placed
        // by a hard link, and stopped before its first name went) is done.
        if (looked && target.kind == EntryKind::file && target.identity == m.identity)
            continue;
        const bool taken = !looked || target.kind != EntryKind::missing
                           || std::any_of(filled.begin(), filled.end(),
                                          [&](const std::string& name) { return sameName(found, name, m.target); });
        if (taken) {
            r.action = Action::keep;
            r.keptBecause = m.target + " is taken";
            return;
        }
        moves.push_back(m);
    }
    r.moves = std::move(moves);
    if (!r.moves.empty()) {
        const std::string amiss = amissInSet(folder, r);
        if (!amiss.empty()) {
            r.action = Action::keep;
            r.keptBecause = amiss;
            return;
        }
    }
    for (const InterruptedReplacement::Move& m : r.moves)
        filled.push_back(m.target);
}

std::string someNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size() && i < 2; ++i)
        text += (i > 0 ? ", " : "") + names[i];
    if (names.size() > 2)
        text += " and " + std::to_string(names.size() - 2) + " more";
    return text;
}

// The leftovers that go once the moves are done: all but those moved, the
// journal last.
std::vector<std::string> removals(const InterruptedReplacement& r)
{
    std::vector<std::string> going, journal;
    for (const std::string& name : r.leftovers) {
        const bool moved = std::any_of(r.moves.begin(), r.moves.end(),
                                       [&](const InterruptedReplacement::Move& m) { return m.leftover == name; });
        LeftoverName parsed;
        parseLeftoverName(name, parsed);
        if (!moved)
            (parsed.kind == 'j' || parsed.kind == 't' ? journal : going).push_back(name);
    }
    going.insert(going.end(), journal.begin(), journal.end());
    return going;
}

// Moves the leftovers of `r` onto their targets. EEXIST when a target was
// taken since the plan: then those it moved go back, and it is kept.
int moveAll(const LockedFolder& locked, const InterruptedReplacement& r, bool& changed)
{
    std::vector<const InterruptedReplacement::Move*> moved;
    for (const InterruptedReplacement::Move& m : r.moves) {
        const int failed = locked.renameOntoMissing(m.leftover, m.target);
        if (failed == 0) {
            moved.push_back(&m);
            changed = true;
            continue;
        }
        for (auto back = moved.rbegin(); back != moved.rend(); ++back) {
            EntryStatus now;
            if (locked.folder().status((*back)->target, now) == 0 && now.identity == (*back)->identity)
                locked.renameOntoMissing((*back)->target, (*back)->leftover);
        }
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
    return hex16(value);
}

std::string leftoverName(const std::string& id, char kind, int index)
{
    std::string name = std::string(kPrefix) + id + "." + kind;
    if (kind == 'n' || kind == 'o')
        name += std::to_string(index);
    return name;
}

std::string journalText(const std::string& id, const std::vector<JournalEntry>& entries)
{
    std::string text;
    const auto field = [&text](const std::string& value) {
        text += value;
        text += '\0';
    };
    field(kJournalMagic);
    field(id);
    field(std::to_string(entries.size()));
    for (const JournalEntry& e : entries) {
        field(e.hadOldFile ? "o" : "a");
        field(e.name);
    }
    field(kJournalEnd);
    field(hex16(checksum(text)));
    return text;
}

bool parseJournal(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries)
{
    entries.clear();
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    int count = 0;
    if (start != text.size() || fields.size() < 5 || fields[0] != kJournalMagic || fields[1] != id
        || !parseIndex(fields[2], kMaxJournalEntries + 1, count) || count < 1
        || fields.size() != size_t(3 + 2 * count + 2) || fields[fields.size() - 2] != kJournalEnd)
        return false;
    const size_t checked = text.size() - fields.back().size() - 1;
    if (fields.back() != hex16(checksum(text.substr(0, checked))))
        return false;
    for (int i = 0; i < count; ++i) {
        const std::string* f = &fields[size_t(3 + 2 * i)];
        if ((f[0] != "o" && f[0] != "a") || !isPlainEntryName(f[1]) || f[1].compare(0, kPrefixLength, kPrefix) == 0)
            return false;
        for (const JournalEntry& other : entries)
            if (other.name == f[1])
                return false;
        entries.push_back({f[1], f[0] == "o"});
    }
    return true;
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
        for (const auto& entry : f.entries)
            r.leftovers.push_back(entry.first);
        classify(folder, f, r, found);
        plan(folder, found, filled, r);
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
    for (const InterruptedReplacement& r : found.replacements)
        if (r.action == Action::settle)
            for (const InterruptedReplacement::Move& m : r.moves)
                if (sameName(found, m.target, target)) {
                    stand.entry = m.leftover;
                    stand.identity = m.identity;
                    stand.isLeftover = true;
                    return stand;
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
            notes.push_back(r.keptBecause + ", so an interrupted save's files stay: " + someNames(r.leftovers));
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
        if (!r.moves.empty())
            if (const int failed = folder.sync())
                return failed;
        for (const std::string& name : removals(r)) {
            const int failed = folder.remove(name);
            if (failed == 0)
                changed = true;
            else if (failed != ENOENT)
                return failed;
        }
    }
    return 0;
}

bool isLeftoverShapedName(const std::string& name)
{
    return equalIgnoringCase(name.substr(0, kPrefixLength), kPrefix);
}

} // namespace kqv
