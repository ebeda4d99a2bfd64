#include "util/filesafety/ReplacementLeftovers.h"

#include "util/filesafety/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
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

// What the listing found of one replacement.
struct Found {
    std::map<std::string, EntryStatus> entries; // by leftover name
    std::map<int, std::string> newFiles, oldFiles;
    bool prepared = false, committed = false, allRegular = true;
};

bool readJournal(const Folder& folder, const std::string& name, const EntryStatus& status, const std::string& id,
                 std::vector<JournalEntry>& entries)
{
    if (status.size > kMaxJournalBytes)
        return false;
    int fd = -1;
    if (folder.openRegular(name, status.identity, false, fd) != 0)
        return false;
    std::string text;
    const int read = readWhole(fd, kMaxJournalBytes, text);
    closeFile(fd);
    return read == 0 && parseJournal(text, id, entries);
}

// The state a replacement's leftovers are in, and its moves.
void classify(const Folder& folder, const Found& f, InterruptedReplacement& r)
{
    r.state = State::unknown;
    if (!f.allRegular || (f.prepared && f.committed))
        return;
    if (!f.prepared && !f.committed) {
        if (f.oldFiles.empty())
            r.state = State::stale;
        return;
    }
    const std::string journal = leftoverName(r.id, f.committed ? 'j' : 't');
    std::vector<JournalEntry> entries;
    if (!readJournal(folder, journal, f.entries.at(journal), r.id, entries)) {
        // A journal cut short while it was prepared: nothing was set aside.
        if (f.prepared && f.oldFiles.empty())
            r.state = State::stale;
        return;
    }
    for (const auto& [index, name] : f.newFiles)
        if (size_t(index) >= entries.size())
            return;
    for (const auto& [index, name] : f.oldFiles)
        if (size_t(index) >= entries.size() || !entries[size_t(index)].hadOldFile)
            return;
    const auto& movedFiles = f.committed ? f.newFiles : f.oldFiles;
    for (const auto& [index, name] : movedFiles) {
        InterruptedReplacement::Move move;
        move.leftover = name;
        move.target = entries[size_t(index)].name;
        move.identity = f.entries.at(name).identity;
        EntryStatus target;
        if (folder.status(move.target, target) != 0)
            return;
        move.targetMissing = target.kind == EntryKind::missing;
        r.moves.push_back(move);
    }
    r.state = f.committed ? State::committed : State::uncommitted;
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

int findLeftovers(const Folder& folder, std::vector<InterruptedReplacement>& found)
{
    found.clear();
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
    for (const auto& [id, f] : byId) {
        InterruptedReplacement r;
        r.id = id;
        for (const auto& [name, status] : f.entries) {
            r.leftovers.push_back(name);
            r.newestChange = std::max(r.newestChange, status.changedSeconds);
        }
        classify(folder, f, r);
        found.push_back(std::move(r));
    }
    return 0;
}

std::string standIn(const std::vector<InterruptedReplacement>& found, const std::string& target,
                    FileIdentity& identity)
{
    for (const bool exact : {true, false})
        for (const InterruptedReplacement& r : found) {
            if (r.state != State::committed && r.state != State::uncommitted)
                continue;
            for (const InterruptedReplacement::Move& move : r.moves) {
                const bool same = exact ? move.target == target
                                        : std::equal(move.target.begin(), move.target.end(), target.begin(),
                                                     target.end(), [](char a, char b) {
                                                         return std::tolower(static_cast<unsigned char>(a))
                                                                == std::tolower(static_cast<unsigned char>(b));
                                                     });
                if (same && move.targetMissing) {
                    identity = move.identity;
                    return move.leftover;
                }
            }
        }
    return target;
}

int settleLeftovers(const Folder& folder, const std::vector<InterruptedReplacement>& found,
                    int64_t olderThanSeconds, std::vector<std::string>& notes, bool& changed)
{
    const int64_t now = int64_t(std::time(nullptr));
    for (const InterruptedReplacement& r : found) {
        if (r.state == State::unknown) {
            notes.push_back("leftovers of an unknown save left alone: " + someNames(r.leftovers));
            continue;
        }
        if (olderThanSeconds > 0 && now - r.newestChange < olderThanSeconds)
            continue; // it may still be running
        std::string taken;
        std::vector<std::string> left = r.leftovers;
        for (const InterruptedReplacement::Move& move : r.moves) {
            EntryStatus target;
            if (const int failed = folder.status(move.target, target))
                return failed;
            const int moved = target.kind == EntryKind::missing ? folder.rename(move.leftover, move.target, true) : EEXIST;
            if (moved == 0) {
                left.erase(std::find(left.begin(), left.end(), move.leftover));
                changed = true;
            } else if (moved != EEXIST)
                return moved;
            else if (taken.empty())
                taken = move.target;
        }
        if (!taken.empty()) {
            // Its files stay, all of them: they may be all there is of it.
            notes.push_back(taken + " is taken, so an interrupted save's files stay: " + someNames(left));
            continue;
        }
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

} // namespace kqv
