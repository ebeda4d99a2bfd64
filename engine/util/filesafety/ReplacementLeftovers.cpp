#include "util/filesafety/ReplacementLeftovers.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace kqv {
namespace {

constexpr char kPrefix[] = ".kqv~";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kIdDigits = 16;
constexpr char kJournalMagic[] = "kqv-set 2";
constexpr char kJournalEnd[] = "end";
constexpr size_t kMaxJournalBytes = 64 * 1024;
// A new file larger than this is no file of this program's; a journal that
// says otherwise is not trusted (checking a target reads that much).
constexpr uint64_t kMaxNewFileBytes = uint64_t(256) << 20;

std::string hex16(uint64_t value)
{
    char text[kIdDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool isHexDigits(const std::string& text)
{
    if (text.size() != kIdDigits)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool parseNumber(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t next = value * 10 + uint64_t(c - '0');
        if (next / 10 != value)
            return false;
        value = next;
    }
    return true;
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
    const std::string index = name.substr(kindAt + 1);
    if (!isHexDigits(out.id))
        return false;
    if (out.kind == 'j' || out.kind == 't')
        return index.empty();
    uint64_t value = 0;
    if ((out.kind != 'n' && out.kind != 'o') || !parseNumber(index, value) || value >= kMaxJournalEntries
        || leftoverName(out.id, out.kind, int(value)) != name)
        return false;
    out.index = int(value);
    return true;
}

// What one replacement left in a folder.
struct Leftovers {
    bool journal = false;
    std::vector<std::string> names; // every leftover's name
};

bool isRegularFile(const Folder& folder, const std::string& name)
{
    EntryStatus status;
    return folder.status(name, status) && status.kind == EntryKind::file;
}

EntryStatus statusOf(const Folder& folder, const std::string& name, bool& readable)
{
    EntryStatus status;
    readable = folder.status(name, status);
    return status;
}

// Whether the regular file `name` holds exactly `size` bytes of hash `hash`.
bool holdsContent(const Folder& folder, const std::string& name, const EntryStatus& status, uint64_t size,
                  uint64_t hash)
{
    if (status.kind != EntryKind::file || status.size != size)
        return false;
    const int fd = folder.openForReading(name);
    if (fd < 0)
        return false;
    std::string content;
    const bool read = readAtMost(fd, size_t(size), content);
    closeFile(fd);
    return read && content.size() == size && contentHash(content) == hash;
}

bool readJournal(const Folder& folder, const std::string& name, std::string& text)
{
    EntryStatus status;
    if (!folder.status(name, status) || status.kind != EntryKind::file || status.size > kMaxJournalBytes)
        return false;
    const int fd = folder.openForReading(name);
    if (fd < 0)
        return false;
    const bool read = readAtMost(fd, kMaxJournalBytes, text);
    closeFile(fd);
    return read;
}

void removeQuietly(const Folder& folder, const std::string& name)
{
    const int error = errno;
    folder.remove(name);
    errno = error;
}

// The set is settled: its journal goes (a journal still being written
// too, which a whole one never has beside it).
void removeJournal(const Folder& folder, const std::string& id)
{
    folder.sync();
    removeQuietly(folder, leftoverName(id, 'j'));
    if (isRegularFile(folder, leftoverName(id, 't')))
        removeQuietly(folder, leftoverName(id, 't'));
}

// No journal: the replacement finished or never replaced a file. Only
// regular files are removed; anything else that merely bears such a name
// is not ours.
void removeStale(const Folder& folder, const Leftovers& found)
{
    for (const std::string& name : found.names)
        if (isRegularFile(folder, name))
            removeQuietly(folder, name);
}

// One target of an interrupted set as it stands on disk.
struct TargetState {
    const JournalEntry* entry = nullptr;
    std::string newFile, oldFile;
    bool hasNew = false, hasOld = false;
    EntryStatus target;
    bool holdsNew = false; // the target holds exactly the new content
};

enum class Settled { done, leftAlone, failed };

Settled settleSet(const Folder& folder, const std::string& id, const Leftovers& found,
                  std::vector<std::string>& kept)
{
    const std::string journalName = leftoverName(id, 'j');
    std::string text;
    std::vector<JournalEntry> entries;
    if (!readJournal(folder, journalName, text) || !parseJournal(text, id, entries))
        return Settled::leftAlone;
    // Every leftover of the set is one the journal accounts for, and a
    // regular file.
    for (const std::string& name : found.names) {
        LeftoverName parsed;
        if (!parseLeftoverName(name, parsed) || !isRegularFile(folder, name)
            || ((parsed.kind == 'n' || parsed.kind == 'o') && size_t(parsed.index) >= entries.size()))
            return Settled::leftAlone;
    }

    std::vector<TargetState> targets(entries.size());
    bool anyNewInPlace = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        TargetState& t = targets[i];
        t.entry = &entries[i];
        t.newFile = leftoverName(id, 'n', int(i));
        t.oldFile = leftoverName(id, 'o', int(i));
        bool readable = false;
        t.hasNew = statusOf(folder, t.newFile, readable).kind == EntryKind::file && readable;
        t.hasOld = statusOf(folder, t.oldFile, readable).kind == EntryKind::file && readable;
        t.target = statusOf(folder, entries[i].name, readable);
        if (!readable)
            return Settled::leftAlone;
        t.holdsNew = !t.hasNew && holdsContent(folder, entries[i].name, t.target, entries[i].size, entries[i].hash);
        if (!entries[i].hadOldFile && t.holdsNew)
            anyNewInPlace = true;
        if (!entries[i].hadOldFile && t.hasOld)
            return Settled::leftAlone;
    }

    bool whole = true;
    int error = 0;
    const auto failed = [&](const TargetState& t) {
        if (whole)
            error = errno != 0 ? errno : EIO;
        whole = false;
        kept.push_back(t.entry->name + " kept as " + t.oldFile);
    };

    if (anyNewInPlace) {
        // The targets that had no old file were being placed: every one
        // with an old file is replaced already. The set is finished.
        for (const TargetState& t : targets) {
            if (t.entry->hadOldFile ? !t.holdsNew
                                    : !t.holdsNew && !(t.hasNew && t.target.kind == EntryKind::missing))
                return Settled::leftAlone;
        }
        for (const TargetState& t : targets)
            if (!t.holdsNew && !folder.rename(t.newFile, t.entry->name, true)) {
                whole = false;
                error = errno;
            }
        if (!whole) {
            errno = error;
            return Settled::failed;
        }
        removeJournal(folder, id);
        for (const TargetState& t : targets)
            if (t.hasOld)
                removeQuietly(folder, t.oldFile);
        return Settled::done;
    }

    // Back to the old set: each old file returns over a target that is
    // missing or holds exactly what this set wrote; nothing else is touched.
    for (const TargetState& t : targets)
        if (t.hasOld && t.target.kind != EntryKind::missing && !t.holdsNew)
            return Settled::leftAlone;
    for (size_t i = targets.size(); i-- > 0;) {
        const TargetState& t = targets[i];
        if (t.hasOld && !folder.rename(t.oldFile, t.entry->name, t.target.kind == EntryKind::missing))
            failed(t);
    }
    for (const TargetState& t : targets)
        if (t.hasNew)
            removeQuietly(folder, t.newFile);
    if (!whole) {
        errno = error;
        return Settled::failed; // the journal stays for the next try
    }
    removeJournal(folder, id);
    return Settled::done;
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

uint64_t contentHash(const std::string& content)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : content) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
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
        field(std::to_string(e.size));
        field(hex16(e.hash));
        field(e.name);
    }
    field(kJournalEnd);
    field(hex16(contentHash(text)));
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
    uint64_t count = 0;
    if (start != text.size() || fields.size() < 5 || fields[0] != kJournalMagic || fields[1] != id
        || !parseNumber(fields[2], count) || count < 1 || count > kMaxJournalEntries
        || fields.size() != 3 + 4 * count + 2 || fields[fields.size() - 2] != kJournalEnd)
        return false;
    const size_t checked = text.size() - fields.back().size() - 1;
    if (fields.back() != hex16(contentHash(text.substr(0, checked))))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const std::string* f = &fields[3 + 4 * i];
        JournalEntry e;
        uint64_t size = 0;
        if ((f[0] != "o" && f[0] != "a") || !parseNumber(f[1], size) || size > kMaxNewFileBytes || !isHexDigits(f[2])
            || !isPlainEntryName(f[3]) || f[3].compare(0, kPrefixLength, kPrefix) == 0)
            return false;
        e.hadOldFile = f[0] == "o";
        e.size = size;
        e.hash = std::strtoull(f[2].c_str(), nullptr, 16);
        e.name = f[3];
        for (const JournalEntry& other : entries)
            if (other.name == e.name)
                return false;
        entries.push_back(e);
    }
    return true;
}

bool settleFolder(const Folder& folder, std::vector<std::string>& kept)
{
    std::map<std::string, Leftovers> byId;
    for (const std::string& name : folder.names()) {
        LeftoverName parsed;
        if (!parseLeftoverName(name, parsed))
            continue;
        Leftovers& found = byId[parsed.id];
        found.names.push_back(name);
        found.journal = found.journal || parsed.kind == 'j';
    }
    bool whole = true;
    int error = 0;
    for (const auto& [id, found] : byId) {
        if (!found.journal) {
            removeStale(folder, found);
            continue;
        }
        if (settleSet(folder, id, found, kept) == Settled::failed) {
            if (whole)
                error = errno;
            whole = false;
        }
    }
    errno = whole ? 0 : error;
    return whole;
}

} // namespace kqv
