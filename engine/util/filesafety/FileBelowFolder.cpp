#include "util/filesafety/FileBelowFolder.h"

#include "util/NativePath.h"
#include "util/filesafety/Folder.h"
#include "util/filesafety/RegularFile.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
#define KQV_HAS_OPENAT2 1
#endif
#endif

namespace kqv {
namespace {

bool allPlainNames(const std::vector<std::string>& parts)
{
    for (const auto& part : parts)
        if (!isPlainEntryName(part))
            return false;
    return !parts.empty();
}

#ifdef _WIN32
// True when `path` names something inside `folder` (both real paths).
bool liesBelow(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // A drive's root ends with its separator; any other folder is followed by one.
    return folder.back() == L'\\' || path[folder.size()] == L'\\';
}
#else

// At most this many links are followed for one name, as the kernel does.
constexpr int kMaxLinks = 40;

std::atomic<bool> walkForced{false};

#ifdef KQV_HAS_OPENAT2
// 1: the kernel resolves names beneath a folder, 0: it does not (or a
// sandbox forbids it), -1: not known yet.
std::atomic<int> kernelResolves{-1};

// openat2() resolving `path` beneath the folder `at`: no absolute link, no
// ".." above `at`, no /proc link.
long openat2Beneath(int at, const char* path, uint64_t flags)
{
    open_how how{};
    how.flags = flags | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return ::syscall(SYS_openat2, at, path, &how, sizeof how);
}

bool kernelLacksOpenat2(int error)
{
    return error == ENOSYS || error == EPERM;
}

bool kernelCanResolve()
{
    int known = kernelResolves.load();
    if (known < 0) {
        // Any answer but "no such call" tells that the call exists.
        const long fd = openat2Beneath(AT_FDCWD, ".", O_RDONLY | O_DIRECTORY);
        known = fd >= 0 || !kernelLacksOpenat2(errno) ? 1 : 0;
        if (fd >= 0)
            ::close(int(fd));
        kernelResolves = known;
    }
    return known == 1;
}

// Opens the folder `path` (names joined by '/') beneath the folder `at`,
// readable where it may be read as Folder::child does; the kernel follows
// links on the way while they stay beneath `at` and fails (EXDEV) where one
// leaves it. -1 with errno set when it cannot.
int openFolderBeneath(int at, const std::string& path)
{
    long fd = openat2Beneath(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY);
    if (fd < 0 && errno == EACCES)
        fd = openat2Beneath(at, path.c_str(), O_PATH | O_DIRECTORY);
    if (fd < 0 && kernelLacksOpenat2(errno))
        kernelResolves = 0;
    return int(fd);
}
#else
bool kernelCanResolve()
{
    return false;
}
#endif

// Where a name below a folder leads: the folder that holds its final entry
// and that entry's name there, and the entry's status when it exists.
struct Found {
    FileBelowStatus status = FileBelowStatus::unreadable; // `opened` when found
    Folder parent;
    std::string name;
    bool exists = false;
    struct stat entry {};
    // The final entry of the name as given was a link: a name it leads to
    // that does not exist makes the link dangling.
    bool throughFinalLink = false;
};

// The names of a path, in order: empty and "." names are dropped.
std::vector<std::string> namesOf(const char* path, size_t length)
{
    std::vector<std::string> names;
    for (size_t start = 0; start < length;) {
        size_t end = start;
        while (end < length && path[end] != '/')
            ++end;
        if (end > start && !(end - start == 1 && path[start] == '.'))
            names.emplace_back(path + start, end - start);
        start = end + 1;
    }
    return names;
}

enum class Entry { plain, link, failed };

// Takes the status of `name` in the folder `at` without following a link:
// a link is left for the caller to follow; any other entry, or none, ends
// the search in `found`.
Entry takeEntry(Folder&& at, const std::string& name, Found& found)
{
    struct stat entry {};
    if (::fstatat(at.descriptor(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            found.status = FileBelowStatus::unreadable;
            return Entry::failed;
        }
    } else if (S_ISLNK(entry.st_mode)) {
        return Entry::link;
    } else {
        found.exists = true;
        found.entry = entry;
    }
    found.parent = std::move(at);
    found.name = name;
    found.status = FileBelowStatus::opened;
    return Entry::plain;
}

// Finds a name below a folder by hand, from the folder's descriptor, one
// name at a time: each folder on the way is opened without following a
// link, and a link is read and its target taken in its place, so that
// nothing outside is ever opened. A ".." returns to the folder the walk
// came from. A link's target may pass above the folder (an absolute link,
// or ".." from the folder itself) only on the folder's own real path: it
// must come straight back into the folder, or it is refused as outside.
class Walk {
public:
    Walk(Folder& folder, const std::string& folderPath) : top(folder), topPath(folderPath) {}

    Found find(const std::vector<std::string>& parts)
    {
        Found found;
        std::deque<std::string> pending(parts.begin(), parts.end());
        while (!pending.empty()) {
            const std::string part = std::move(pending.front());
            pending.pop_front();
            if (part == "..") {
                if (above == 0 && !levels.empty())
                    levels.pop_back();
                else if (!climb())
                    return ended(found, FileBelowStatus::outside);
            } else if (above > 0) {
                if (!descendTowardsTop(part))
                    return ended(found, FileBelowStatus::outside);
            } else if (pending.empty()) {
                // The final entry.
                const Entry entry = takeEntry(std::move(here()), part, found);
                if (entry != Entry::link)
                    return found;
                found.throughFinalLink = true;
                const FileBelowStatus followed = follow(part, pending);
                if (followed != FileBelowStatus::opened)
                    return ended(found, followed);
            } else {
                Folder next = here().child(part);
                if (next.isOpen()) {
                    levels.push_back({std::move(next), part});
                    continue;
                }
                const int error = next.openError();
                // A link, or a file where a folder should be.
                const FileBelowStatus followed = error == ELOOP || error == ENOTDIR ? follow(part, pending)
                                                 : error == ENOENT                  ? FileBelowStatus::missing
                                                                                    : FileBelowStatus::unreadable;
                if (followed != FileBelowStatus::opened)
                    return ended(found, followed);
            }
        }
        // The name ends on a folder of the walk ("..", or a link to "."):
        // its entry in the folder above it.
        if (above > 0 || levels.empty())
            return ended(found, FileBelowStatus::outside);
        const std::string name = std::move(levels.back().name);
        levels.pop_back();
        if (takeEntry(std::move(here()), name, found) != Entry::plain)
            found.status = FileBelowStatus::unreadable;
        return found;
    }

private:
    struct Level {
        Folder folder;
        std::string name;
    };

    static Found ended(Found& found, FileBelowStatus status)
    {
        found.status = status;
        return std::move(found);
    }

    Folder& here() { return levels.empty() ? top : levels.back().folder; }

    // Reads the link `name` in the current folder and puts its target's
    // names in front of `pending`: `opened` when it did, or when `name` is
    // to be looked at again because it changed since it was seen as a link
    // (a rename put something else in its place); `missing` when it is
    // gone, or is a file where a folder should be.
    FileBelowStatus follow(const std::string& name, std::deque<std::string>& pending)
    {
        if (++links > kMaxLinks)
            return FileBelowStatus::unreadable;
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(here().descriptor(), name.c_str(), target, sizeof target);
        if (length < 0 && errno == EINVAL) {
            struct stat now {};
            if (::fstatat(here().descriptor(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT ? FileBelowStatus::missing : FileBelowStatus::unreadable;
            if (!pending.empty() && !S_ISDIR(now.st_mode) && !S_ISLNK(now.st_mode))
                return FileBelowStatus::missing;
            pending.push_front(name);
            return FileBelowStatus::opened;
        }
        if (length < 0)
            return errno == ENOENT ? FileBelowStatus::missing : FileBelowStatus::unreadable;
        if (length == 0 || size_t(length) == sizeof target)
            return FileBelowStatus::unreadable;
        if (target[0] == '/') {
            if (!knowTopNames())
                return FileBelowStatus::outside;
            levels.clear();
            above = topNames.size();
        }
        const std::vector<std::string> names = namesOf(target, size_t(length));
        pending.insert(pending.begin(), names.begin(), names.end());
        return FileBelowStatus::opened;
    }

    // One level above where the walk stands, which lies above the folder.
    bool climb()
    {
        if (!knowTopNames())
            return false;
        above = std::min(above + 1, topNames.size());
        return true;
    }

    // One level down while above the folder: only towards the folder.
    bool descendTowardsTop(const std::string& part)
    {
        if (part != topNames[topNames.size() - above])
            return false;
        --above;
        return true;
    }

    // The names of the folder's real path, when it is still the folder
    // whose descriptor the walk holds.
    bool knowTopNames()
    {
        if (topNamesKnown < 0) {
            topNamesKnown = 0;
            char* real = ::realpath(nativePath(topPath.c_str()).c_str(), nullptr);
            struct stat byPath {}, held {};
            if (real != nullptr && ::stat(real, &byPath) == 0 && ::fstat(top.descriptor(), &held) == 0
                && byPath.st_dev == held.st_dev && byPath.st_ino == held.st_ino) {
                topNames = namesOf(real, std::strlen(real));
                topNamesKnown = 1;
            }
            std::free(real);
        }
        return topNamesKnown == 1;
    }

    Folder& top;
    const std::string& topPath;
    std::vector<Level> levels; // the folders below `top` the walk stands in
    size_t above = 0;          // while a link's target passes above `top`: how far
    std::vector<std::string> topNames;
    int topNamesKnown = -1;
    int links = 0;
};

// Finds `parts` below `folder`: the kernel resolves the folders on the way
// where it can, and the walk by hand takes over where it cannot, where it
// refuses a link (it refuses those that leave the folder even when they
// come back) and where the final entry is a link.
Found findBelow(const std::string& folder, const std::vector<std::string>& parts)
{
    Found found;
    found.status = FileBelowStatus::missing;
    if (folder.empty() || parts.empty())
        return found;
    if (!allPlainNames(parts)) {
        found.status = FileBelowStatus::outside;
        return found;
    }
    // The folder itself may be reached through links.
    Folder top = Folder::open(folder);
    if (!top.isOpen())
        return found;
#ifdef KQV_HAS_OPENAT2
    if (parts.size() > 1 && !walkForced && kernelCanResolve()) {
        std::string folders;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            folders += (i > 0 ? "/" : "") + parts[i];
        const int descriptor = openFolderBeneath(top.descriptor(), folders);
        const int error = descriptor < 0 ? errno : 0;
        Folder parent(descriptor);
        if (parent.isOpen()) {
            if (takeEntry(std::move(parent), parts.back(), found) != Entry::link)
                return found;
        } else if (error == ENOENT || error == ENOTDIR || error == EACCES) {
            found.status = error == EACCES ? FileBelowStatus::unreadable : FileBelowStatus::missing;
            return found;
        }
        // EXDEV (a link or ".." that leaves the folder), ELOOP (many links),
        // EAGAIN (a rename raced the lookup) and the like: the walk decides.
    }
#endif
    return Walk(top, folder).find(parts);
}

#endif

} // namespace

const char* describeFileBelowStatus(FileBelowStatus status)
{
    switch (status) {
    case FileBelowStatus::opened:
        return "opened";
    case FileBelowStatus::missing:
        return "missing";
    case FileBelowStatus::outside:
        return "outside the data folder";
    case FileBelowStatus::notRegular:
        return "not a regular file";
    case FileBelowStatus::tooLarge:
        return "too large";
    case FileBelowStatus::unreadable:
        return "cannot be read";
    }
    return "cannot be read";
}

#ifndef _WIN32

FileBelowFolder::FileBelowFolder(const std::string& folder, const std::vector<std::string>& parts)
{
    const Found found = findBelow(folder, parts);
    if (found.status == FileBelowStatus::missing || (found.status == FileBelowStatus::opened && !found.exists)) {
        state = found.throughFinalLink ? FileBelowStatus::unreadable : FileBelowStatus::missing;
        return;
    }
    if (found.status != FileBelowStatus::opened) {
        state = found.status;
        return;
    }
    if (!S_ISREG(found.entry.st_mode)) {
        state = FileBelowStatus::notRegular;
        return;
    }
    // Should the entry have changed since (a pipe or a link put in its
    // place), the open neither blocks nor follows it, and the identity
    // check below refuses whatever was opened.
    descriptor = ::openat(found.parent.descriptor(), found.name.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (descriptor < 0 || ::fstat(descriptor, &opened) != 0) {
        state = FileBelowStatus::unreadable;
        return;
    }
    if (!S_ISREG(opened.st_mode) || opened.st_dev != found.entry.st_dev || opened.st_ino != found.entry.st_ino) {
        state = FileBelowStatus::notRegular;
        return;
    }
    id = {uint64_t(opened.st_dev), uint64_t(opened.st_ino)};
    bytes = uint64_t(opened.st_size);
    state = FileBelowStatus::opened;
}

FileBelowFolder::~FileBelowFolder()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

FileBelowStatus openParentBelowFolder(const std::string& folder, const std::vector<std::string>& parts,
                                      Folder& parent, std::string& name)
{
    Found found = findBelow(folder, parts);
    parent = std::move(found.parent);
    name = std::move(found.name);
    if (found.status != FileBelowStatus::opened) {
        parent = Folder();
        name.clear();
    }
    return found.status;
}

void forceWalkBelowFolder(bool walk)
{
    walkForced = walk;
}

bool kernelResolvesBelowFolder()
{
    return !walkForced && kernelCanResolve();
}

#else

FileBelowFolder::FileBelowFolder(const std::string& folder, const std::vector<std::string>& parts)
{
    namespace fs = std::filesystem;
    if (folder.empty() || parts.empty())
        return;
    if (!allPlainNames(parts)) {
        state = FileBelowStatus::outside;
        return;
    }
    std::error_code error;
    const fs::path base = fs::canonical(fs::u8path(nativePath(folder.c_str())), error);
    if (error)
        return;
    fs::path path = base;
    for (const auto& part : parts)
        path /= fs::u8path(part);
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    const fs::path real = fs::canonical(path, error);
    if (error) {
        state = FileBelowStatus::unreadable;
        return;
    }
    if (!liesBelow(real.native(), base.native())) {
        state = FileBelowStatus::outside;
        return;
    }
    if (!fs::is_regular_file(fs::symlink_status(real, error))) {
        state = FileBelowStatus::notRegular;
        return;
    }
    std::FILE* opened = ::_wfopen(real.c_str(), L"rb");
    file = opened;
    BY_HANDLE_FILE_INFORMATION info{};
    if (opened == nullptr
        || !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(opened))), &info)) {
        state = FileBelowStatus::unreadable;
        return;
    }
    id = {uint64_t(info.dwVolumeSerialNumber), uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    bytes = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    state = FileBelowStatus::opened;
}

FileBelowFolder::~FileBelowFolder()
{
    if (file != nullptr)
        std::fclose(static_cast<std::FILE*>(file));
}

FileBelowStatus openParentBelowFolder(const std::string&, const std::vector<std::string>&, Folder& parent,
                                      std::string& name)
{
    // No folder descriptors to hand out.
    parent = Folder();
    name.clear();
    return FileBelowStatus::unreadable;
}

void forceWalkBelowFolder(bool) {}

bool kernelResolvesBelowFolder()
{
    return false;
}

#endif

FileBelowStatus FileBelowFolder::readAll(size_t limit, std::string& content)
{
    content.clear();
    if (state != FileBelowStatus::opened)
        return state;
#ifdef _WIN32
    const int fd = ::_fileno(static_cast<std::FILE*>(file));
#else
    const int fd = descriptor;
#endif
    switch (readWhole(fd, limit, content)) {
    case 0: return FileBelowStatus::opened;
    case EFBIG: return FileBelowStatus::tooLarge;
    default: return FileBelowStatus::unreadable;
    }
}

FileBelowStatus readFileBelowFolder(const std::string& folder, const std::vector<std::string>& parts, size_t limit,
                                    std::string& content)
{
    FileBelowFolder file(folder, parts);
    return file.readAll(limit, content);
}

} // namespace kqv
