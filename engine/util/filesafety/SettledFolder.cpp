/*
 * Resolves a path to the folder and plain name that a save or load works on, following links one
 * by one, and builds a SettledFolder. The constructor takes the folder's lock for its use, then
 * lists what interrupted replacements left there. Where the lock is held, it settles those
 * leftovers and lists the folder again. Last, it keeps the notes for the status line, so the
 * member order held, lock, found and said matters.
 */
#include "util/filesafety/SettledFolder.h"

#include "util/NativePath.h"

#include <cerrno>

namespace kqv {
namespace {

// A chain of more than this many links ends in ELOOP.
constexpr int kLinkHops = 40;

bool isAbsoluteLink(const std::string& link)
{
    if (!link.empty() && (link[0] == '/' || link[0] == '\\'))
        return true;
#ifdef _WIN32
    return link.size() > 1 && link[1] == ':';
#else
    return false;
#endif
}

} // namespace

FileFailure resolveFile(const std::string& path, Folder& folder, std::string& name)
{
    std::string current = nativePath(path.c_str());
    for (int hop = 0; hop < kLinkHops; ++hop) {
        name = fileNameOf(current);
        // An empty, "." or ".." name means the path names a folder, so EISDIR; any other name
        // isPlainEntryName refuses gets EINVAL.
        if (!isPlainEntryName(name))
            return {name.empty() || name == "." || name == ".." ? EISDIR : EINVAL, path};
        folder = Folder::open(folderOf(current));
        if (!folder.isOpen())
            return {folder.openError(), path};
        EntryStatus status;
        if (const int failed = folder.status(name, status))
            return {failed, path};
        // Any kind but a link ends the walk with `folder` and `name` set to where it stands.
        if (status.kind != EntryKind::link)
            return {};
        std::string link;
        if (const int failed = folder.readLink(name, link))
            return {failed, path};
        const std::string from = folderOf(current);
        // A relative link is joined to the folder that holds the link, so "a/b/x" linking to "y"
        // gives "a/b/y"; with no folder part the link is used as it stands.
        current = isAbsoluteLink(link) || from.empty() ? link
                                                       : from + (from.back() == '/' || from.back() == '\\' ? "" : "/") + link;
        current = nativePath(current.c_str());
    }
    return {ELOOP, path};
}

SettledFolder::SettledFolder(Folder&& folder, FolderUse use)
    : held(std::move(folder)),
      lock(std::make_unique<FolderLock>(held, use == FolderUse::save ? FolderLock::Wait::forASave : FolderLock::Wait::briefly))
{
    // A load whose lock is busy goes on to list the leftovers, but with no LockedFolder nothing is
    // settled.
    if (lock->state() == FolderLock::State::busy && use == FolderUse::save) {
        busy = true;
        return;
    }
    if ((unlisted = findLeftovers(held, found)) != 0)
        return;
    if (const LockedFolder* settling = lock->locked(); settling != nullptr && !found.replacements.empty()) {
        bool changed = false;
        unsettled = settleLeftovers(*settling, found, changed);
        // What a load reads aside is what is left.
        if (changed)
            unlisted = findLeftovers(held, found);
    }
    said = leftoverNotes(found);
}

} // namespace kqv
