#include "util/filesafety/FolderTree.h"

#include "util/NativePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>

#ifndef _WIN32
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

std::atomic<bool> walkForced{false};

#ifdef KQV_HAS_OPENAT2
// 1: the kernel resolves names beneath a folder, 0: it does not (or a
// sandbox forbids it), -1: not known yet.
std::atomic<int> kernelResolves{-1};

// openat2() resolving `path` beneath the folder `at`: no link followed, no
// ".." above `at`.
long openat2Beneath(int at, const char* path, uint64_t flags)
{
    open_how how{};
    how.flags = flags | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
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
// readable where it may be read as Folder::child does; the kernel fails
// (ELOOP) where a link is on the way. -1, with `error` set, when it cannot.
int openFolderBeneath(int at, const std::string& path, int& error)
{
    long fd = openat2Beneath(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY);
    if (fd < 0 && errno == EACCES)
        fd = openat2Beneath(at, path.c_str(), O_PATH | O_DIRECTORY);
    error = fd < 0 ? errno : 0;
    if (fd < 0 && kernelLacksOpenat2(error))
        kernelResolves = 0;
    return int(fd);
}
#else
bool kernelCanResolve()
{
    return false;
}
#endif

// The names of a path, in order: empty and "." names are dropped.
std::vector<std::string> namesOf(const std::string& path)
{
    std::vector<std::string> names;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start && path.compare(start, end - start, ".") != 0)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Places below the top: the names that lead there, joined by '/'; "" is
// the top itself.
std::string placeOf(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + '/' + name;
}

// The place a place lies in, and its own name there.
size_t parentLength(const std::string& place)
{
    const size_t slash = place.rfind('/');
    return slash == std::string::npos ? 0 : slash;
}

// Takes the status of `name` in the folder `at`, its link not followed:
// true when it is a link, for the caller to follow; any other entry, or
// none, ends the search in `found`.
bool takeEntry(const Folder& at, const std::string& name, FolderTree::Entry& found)
{
    EntryStatus entry;
    if (at.status(name, entry) != 0) {
        found = {};
        found.status = FileBelowStatus::unreadable;
        return false;
    }
    if (entry.kind == EntryKind::link)
        return true;
    found.status = FileBelowStatus::opened;
    found.parent = &at;
    found.name = name;
    found.entry = entry;
    return false;
}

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
    case FileBelowStatus::overBudget:
        return "too many links or folders";
    case FileBelowStatus::unreadable:
        return "cannot be read";
    }
    return "cannot be read";
}

FolderTree::FolderTree(const std::string& path, const FolderLookupBudget& budget)
    : topPath(path), budget(budget), top(path.empty() ? Folder() : Folder::open(path))
{
}

void forceWalkBelowFolder(bool walk)
{
    walkForced = walk;
}

bool kernelResolvesBelowFolder()
{
    return !walkForced && kernelCanResolve();
}

const Folder* FolderTree::folderAt(const std::string& place) const
{
    if (place.empty())
        return &top;
    const auto found = below.find(place);
    return found != below.end() ? &found->second : nullptr;
}

const Folder* FolderTree::keep(const std::string& place, Folder&& folder)
{
    if (!mayOpenFolder())
        return nullptr;
    return &below.emplace(place, std::move(folder)).first->second;
}

#ifndef _WIN32

// The names of the folder's real path, when it is still the folder whose
// descriptor the tree holds.
bool FolderTree::knowTopNames()
{
    if (topNamesKnown < 0) {
        topNamesKnown = 0;
        char* real = ::realpath(nativePath(topPath.c_str()).c_str(), nullptr);
        struct stat byPath {};
        if (real != nullptr && ::stat(real, &byPath) == 0
            && top.identity() == FileIdentity{uint64_t(byPath.st_dev), uint64_t(byPath.st_ino)}) {
            topNames = namesOf(real);
            topNamesKnown = 1;
        }
        std::free(real);
    }
    return topNamesKnown == 1;
}

// Finds one name below the tree's folder by hand, one name at a time: each
// folder on the way is taken from the tree or opened without following a
// link, and a link is read and its target's names taken in its place, so
// that nothing outside is ever opened. A ".." returns to the folder the
// walk came from. A link's target may pass above the folder (an absolute
// link, or ".." from the folder itself) only on the folder's own real path:
// it must come straight back into the folder, or it is refused as outside.
class FolderTree::Walk {
public:
    Walk(FolderTree& tree, Entry& found) : tree(tree), found(found) {}

    void find(const std::vector<std::string>& parts)
    {
        for (const auto& part : parts)
            pending.push_back({part, false});
        while (!pending.empty()) {
            const Name next = std::move(pending.front());
            pending.pop_front();
            if (next.fromLink && !charge())
                return end(FileBelowStatus::overBudget);
            const std::string& part = next.text;
            if (part == "..") {
                if (above == 0 && !place.empty())
                    place.resize(parentLength(place));
                else if (!climb())
                    return end(FileBelowStatus::outside);
            } else if (above > 0) {
                if (part != tree.topNames[tree.topNames.size() - above])
                    return end(FileBelowStatus::outside);
                --above;
            } else if (pending.empty()) {
                // The final entry.
                if (!takeEntry(here(), part, found))
                    return;
                found.throughFinalLink = true;
                if (!follow(next))
                    return;
            } else if (!enter(next)) {
                return;
            }
        }
        // The name ends on a folder of the walk ("..", or a link to "."): its
        // entry in the folder above it.
        if (above > 0 || place.empty())
            return end(FileBelowStatus::outside);
        const std::string name = fileNameOf(place);
        place.resize(parentLength(place));
        if (takeEntry(here(), name, found))
            end(FileBelowStatus::unreadable); // it turned into a link meanwhile
    }

private:
    struct Name {
        std::string text;
        bool fromLink; // from a link's target, not the name as given
    };

    void end(FileBelowStatus status)
    {
        found = {};
        found.status = status;
    }

    bool charge()
    {
        if (tree.steps >= tree.budget.steps)
            return false;
        ++tree.steps;
        return true;
    }

    const Folder& here() const { return *tree.folderAt(place); }

    // Goes into the folder `next` where the walk stands: true when it did,
    // or when it is a link whose target now stands in front of what is left.
    bool enter(const Name& next)
    {
        const std::string into = placeOf(place, next.text);
        if (tree.folderAt(into) != nullptr) {
            place = into;
            return true;
        }
        if (!tree.mayOpenFolder()) {
            end(FileBelowStatus::overBudget);
            return false;
        }
        Folder folder = here().child(next.text);
        if (folder.isOpen()) {
            tree.keep(into, std::move(folder));
            place = into;
            return true;
        }
        const int error = folder.openError();
        // A link, or a file where a folder should be.
        if (error == ELOOP || error == ENOTDIR)
            return follow(next);
        end(error == ENOENT ? FileBelowStatus::missing : FileBelowStatus::unreadable);
        return false;
    }

    // Reads the link `name` where the walk stands and puts its target's
    // names in front of what is left: true when it did, or when `name` is to
    // be looked at again because it changed since it was seen as a link (a
    // rename put something else in its place). Ends the search `missing`
    // when the link is gone, or is a file where a folder should be.
    bool follow(const Name& link)
    {
        if (++links > tree.budget.linksPerName || !charge()) {
            end(FileBelowStatus::overBudget);
            return false;
        }
        std::string target;
        const int error = here().readLink(link.text, target);
        if (error == EINVAL) {
            EntryStatus now;
            if (here().status(link.text, now) != 0) {
                end(FileBelowStatus::unreadable);
                return false;
            }
            if (now.kind == EntryKind::missing
                || (!pending.empty() && now.kind != EntryKind::folder && now.kind != EntryKind::link)) {
                end(FileBelowStatus::missing);
                return false;
            }
            pending.push_front(link);
            return true;
        }
        if (error != 0 || target.empty()) {
            end(error == ENOENT ? FileBelowStatus::missing : FileBelowStatus::unreadable);
            return false;
        }
        if (target[0] == '/') {
            if (!tree.knowTopNames()) {
                end(FileBelowStatus::outside);
                return false;
            }
            place.clear();
            above = tree.topNames.size();
        }
        const std::vector<std::string> names = namesOf(target);
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            pending.push_front({*name, true});
        return true;
    }

    // One level above where the walk stands, which lies above the folder.
    bool climb()
    {
        if (!tree.knowTopNames())
            return false;
        above = std::min(above + 1, tree.topNames.size());
        return true;
    }

    FolderTree& tree;
    Entry& found;
    std::deque<Name> pending;
    std::string place; // where the walk stands below the top, when not above it
    size_t above = 0;  // while a link's target passes above the top: how far
    int links = 0;
};

// The kernel resolves the folders of a name where they hold no link; the
// walk by hand takes over where a link is on the way (the kernel follows
// none), where a rename raced the kernel's lookup, and where the final
// entry is a link.
FolderTree::Entry FolderTree::find(const std::vector<std::string>& parts)
{
    Entry found;
    if (!top.isOpen() || parts.empty())
        return found;
    if (!allPlainNames(parts)) {
        found.status = FileBelowStatus::outside;
        return found;
    }
#ifdef KQV_HAS_OPENAT2
    if (parts.size() > 1 && kernelResolvesBelowFolder()) {
        std::string place;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            place = placeOf(place, parts[i]);
        const Folder* parent = folderAt(place);
        if (parent == nullptr && mayOpenFolder()) {
            int error = 0;
            Folder opened(openFolderBeneath(top.descriptor(), place, error));
            if (opened.isOpen())
                parent = keep(place, std::move(opened));
            else if (error == ENOENT || error == ENOTDIR || error == EACCES) {
                found.status = error == EACCES ? FileBelowStatus::unreadable : FileBelowStatus::missing;
                return found;
            }
            // ELOOP (a link on the way), EXDEV, EAGAIN (a rename raced
            // the lookup) and the like: the walk decides.
        }
        if (parent != nullptr && !takeEntry(*parent, parts.back(), found))
            return found;
    }
#endif
    Walk(*this, found).find(parts);
    return found;
}

#else

bool FolderTree::knowTopNames()
{
    return false;
}

// Where there are no folder descriptors, FileBelowFolder checks the real
// path of each file instead.
FolderTree::Entry FolderTree::find(const std::vector<std::string>&)
{
    Entry found;
    found.status = FileBelowStatus::unreadable;
    return found;
}

#endif

} // namespace kqv
