#include "util/filesafety/ReplacementLeftovers.h"
#include "util/filesafety/FileReplacement.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

constexpr char kPrefix[] = ".kqv~";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kDigits = 8;
constexpr size_t kLeftoverNameLength = kPrefixLength + 2 * kDigits + 2;
constexpr char kJournalMagic[] = "kqv-replacement 1";
constexpr char kJournalEnd[] = "end";

std::atomic<RenameFunction> renameForTests{nullptr};

std::string hex8(uint32_t value)
{
    char text[kDigits + 1];
    std::snprintf(text, sizeof text, "%08x", unsigned(value));
    return text;
}

// FNV-1a over the file name's bytes.
std::string nameTag(const std::string& fileName)
{
    uint32_t hash = 2166136261u;
    for (const char c : fileName) {
        hash ^= uint8_t(c);
        hash *= 16777619u;
    }
    return hex8(hash);
}

void removeQuietly(const std::string& path)
{
    const int error = errno;
    std::remove(path.c_str());
    errno = error;
}

// A lock the running replacement holds on its journals; it ends with the
// process. Windows keeps open files from being removed instead.
bool lockOrLocked(int fd)
{
#ifdef _WIN32
    (void)fd;
    return true;
#else
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // A file system without locks cannot tell; treat the journal as free.
    return errno != EWOULDBLOCK;
#endif
}

std::string journalText(const std::vector<JournalEntry>& entries, const std::string& primary)
{
    std::string text = kJournalMagic;
    text += '\0';
    text += primary;
    text += '\0';
    for (const JournalEntry& e : entries) {
        text += e.hadOldFile ? 'o' : 'a';
        text += e.target;
        text += '\0';
    }
    text += kJournalEnd;
    text += '\0';
    return text;
}

// False for a journal that was cut short or is no journal.
bool parseJournal(const std::string& text, std::string& primary, std::vector<JournalEntry>& entries)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (start != text.size() || fields.size() < 3 || fields.front() != kJournalMagic || fields.back() != kJournalEnd)
        return false;
    primary = fields[1];
    entries.clear();
    for (size_t i = 2; i + 1 < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (f.size() < 2 || (f[0] != 'o' && f[0] != 'a'))
            return false;
        entries.push_back({f.substr(1), f[0] == 'o'});
    }
    return !entries.empty();
}

std::string readWhole(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
#ifdef _WIN32
        const int n = _read(fd, buffer, sizeof buffer);
#else
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n <= 0)
            return text;
        text.append(buffer, size_t(n));
    }
}

std::string pathIn(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + kSeparator + name;
}

// A leftover's name split into its parts; false for any other name.
struct LeftoverName {
    std::string tag, id;
    char kind = 0;
};

bool parseLeftoverName(const std::string& name, LeftoverName& out)
{
    if (name.size() != kLeftoverNameLength || name.compare(0, kPrefixLength, kPrefix) != 0 ||
        name[kLeftoverNameLength - 2] != '.')
        return false;
    for (size_t i = kPrefixLength; i < kPrefixLength + 2 * kDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    out.tag = name.substr(kPrefixLength, kDigits);
    out.id = name.substr(kPrefixLength + kDigits, kDigits);
    out.kind = name.back();
    return out.kind == 'n' || out.kind == 'o' || out.kind == 'j';
}

// Every leftover name in `folder`, by replacement.
std::map<std::string, std::vector<LeftoverName>> leftoversIn(const std::string& folder)
{
    std::map<std::string, std::vector<LeftoverName>> found;
    std::error_code error;
    namespace fs = std::filesystem;
    for (fs::directory_iterator it(fs::u8path(folder.empty() ? "." : folder), error), end; !error && it != end;
         it.increment(error)) {
        LeftoverName name;
        if (parseLeftoverName(it->path().filename().u8string(), name))
            found[name.id].push_back(name);
    }
    return found;
}

std::string nameOf(const LeftoverName& n)
{
    return std::string(kPrefix) + n.tag + n.id + "." + n.kind;
}

void removeLeftovers(const std::string& folder, const std::vector<LeftoverName>& names)
{
    for (const LeftoverName& n : names)
        removeQuietly(pathIn(folder, nameOf(n)));
}

void removeSetFiles(const std::vector<JournalEntry>& entries, const std::string& id, char kind)
{
    for (const JournalEntry& e : entries)
        removeQuietly(leftoverPath(e.target, id, kind));
}

// The journals of a set, primary first: one per folder, named after the
// first target in it.
std::vector<std::string> journalPathsOf(const std::vector<JournalEntry>& entries, const std::string& id)
{
    std::vector<std::string> paths;
    std::set<std::string> folders;
    for (const JournalEntry& e : entries)
        if (folders.insert(folderOf(e.target)).second)
            paths.push_back(leftoverPath(e.target, id, 'j'));
    return paths;
}

enum class Settled { done, running, failed };

// One replacement `id` that left `names` in `folder`.
Settled settle(const std::string& folder, const std::string& id, const std::vector<LeftoverName>& names,
               std::vector<std::string>& kept)
{
    std::string journal;
    for (const LeftoverName& n : names)
        if (n.kind == 'j')
            journal = pathIn(folder, nameOf(n));
    if (journal.empty()) {
        removeLeftovers(folder, names);
        return Settled::done;
    }
#ifdef _WIN32
    const int fd = _open(journal.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = open(journal.c_str(), O_RDWR | O_CLOEXEC);
#endif
    if (fd < 0)
        return Settled::running; // gone meanwhile, or not ours to touch
    if (!lockOrLocked(fd)) {
        closeFile(fd);
        return Settled::running;
    }
#ifndef _WIN32
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_nlink == 0) { // its replacement finished meanwhile
        closeFile(fd);
        return Settled::running;
    }
#endif
    std::string primary;
    std::vector<JournalEntry> entries;
    const bool complete = parseJournal(readWhole(fd), primary, entries);
    Settled result = Settled::done;
    if (complete && entryExists(primary)) {
        if (undoSet(entries, id, kept)) {
            removeSetFiles(entries, id, 'n');
            const std::vector<std::string> journals = journalPathsOf(entries, id);
            for (size_t i = journals.size(); i-- > 0;) // the primary last
                removeQuietly(journals[i]);
        } else {
            result = Settled::failed;
        }
    } else {
        // Finished (the primary is gone), or stopped before it moved a file.
        removeLeftovers(folder, names);
    }
    closeFile(fd);
    return result;
}

} // namespace

int openExclusive(const std::string& path, bool textMode)
{
#ifdef _WIN32
    return _open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | (textMode ? _O_TEXT : _O_BINARY),
                 _S_IREAD | _S_IWRITE);
#else
    (void)textMode;
    return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

void closeFile(int fd)
{
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
}

bool writeAllAndSync(int fd, const std::string& text)
{
#ifdef _WIN32
    if (_write(fd, text.data(), unsigned(text.size())) != int(text.size()))
        return false;
    return _commit(fd) == 0;
#else
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return fsync(fd) == 0;
#endif
}

void syncFolder(const std::string& folder)
{
#ifndef _WIN32
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#else
    (void)folder;
#endif
}

bool entryExists(const std::string& path)
{
#ifdef _WIN32
    struct _stat64 info {};
    return _stat64(path.c_str(), &info) == 0;
#else
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
#endif
}

void setRenameFunctionForTests(RenameFunction rename)
{
    renameForTests = rename;
}

bool renameFile(const std::string& from, const std::string& to)
{
    if (const RenameFunction f = renameForTests.load())
        return f(from.c_str(), to.c_str()) == 0;
#ifdef _WIN32
    std::error_code error;
    std::filesystem::rename(std::filesystem::u8path(from), std::filesystem::u8path(to), error);
    if (error)
        errno = error.value() != 0 ? error.value() : EIO;
    return !error;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparator);
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? std::string(1, kSeparator) : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string leftoverPath(const std::string& target, const std::string& id, char kind)
{
    const size_t slash = target.find_last_of(kSeparator);
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + kPrefix + nameTag(target.substr(nameStart)) + id + "." + kind;
}

std::string newReplacementId()
{
    static std::atomic<uint32_t> counter{0};
    uint32_t value = 0;
    try {
        std::random_device device;
        value = device();
    } catch (...) {
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    value ^= uint32_t(now) ^ uint32_t(uint64_t(now) >> 32) ^ (++counter * 2654435761u);
    return hex8(value);
}

SetJournal::~SetJournal()
{
    release();
}

bool SetJournal::create(const std::vector<JournalEntry>& entries, const std::string& id)
{
    paths = journalPathsOf(entries, id);
    text = journalText(entries, paths.front());
    for (const std::string& path : paths) {
        const int fd = openExclusive(path, false);
        if (fd < 0) {
            const int error = errno;
            paths.resize(locks.size());
            removeAll();
            errno = error;
            return false;
        }
        locks.push_back(fd);
        lockOrLocked(fd);
    }
    return true;
}

bool SetJournal::record()
{
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!writeAllAndSync(locks[i], text)) {
            if (errno == 0)
                errno = EIO;
            return false;
        }
        syncFolder(folderOf(paths[i]));
    }
    return true;
}

void SetJournal::removeAll()
{
    for (const std::string& path : paths)
        removeQuietly(path);
    if (!paths.empty())
        syncFolder(folderOf(paths.front()));
    release();
}

void SetJournal::release()
{
    for (const int fd : locks)
        closeFile(fd);
    locks.clear();
    paths.clear();
}

bool undoSet(const std::vector<JournalEntry>& entries, const std::string& id, std::vector<std::string>& kept)
{
    bool whole = true;
    int firstError = 0;
    for (size_t i = entries.size(); i-- > 0;) {
        const JournalEntry& e = entries[i];
        const std::string aside = leftoverPath(e.target, id, 'o');
        if (entryExists(aside)) {
            if (!renameFile(aside, e.target)) {
                if (whole)
                    firstError = errno;
                whole = false;
                kept.push_back(fileNameOf(e.target) + " kept as " + fileNameOf(aside));
            }
        } else if (!e.hadOldFile && !entryExists(leftoverPath(e.target, id, 'n'))) {
            // The new file of a target that had none was renamed in place.
            removeQuietly(e.target);
        }
    }
    if (!whole)
        errno = firstError != 0 ? firstError : EIO;
    return whole;
}

bool settleLeftovers(const std::vector<std::string>& targets, std::vector<std::string>& kept)
{
    std::map<std::string, std::set<std::string>> tagsByFolder;
    for (const std::string& t : targets)
        tagsByFolder[folderOf(t)].insert(nameTag(fileNameOf(t)));
    bool whole = true;
    int error = 0;
    for (const auto& [folder, tags] : tagsByFolder) {
        for (const auto& [id, names] : leftoversIn(folder)) {
            bool ours = false;
            for (const LeftoverName& n : names)
                ours = ours || tags.count(n.tag) != 0;
            if (ours && settle(folder, id, names, kept) == Settled::failed) {
                if (whole)
                    error = errno;
                whole = false;
            }
        }
    }
    errno = whole ? 0 : error;
    return whole;
}

} // namespace kqv
