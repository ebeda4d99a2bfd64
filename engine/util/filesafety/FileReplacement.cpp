#include "util/filesafety/FileReplacement.h"

#include "util/NativePath.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

constexpr int kLinkHops = 40;
// Fresh digits for a replacement whose names were taken (by an earlier
// leftover or another process).
constexpr int kAttempts = 8;

thread_local std::string keptNote;

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The entry a path names, its links followed by hand (also to a file that
// does not exist yet: the link stays and that file is created), as the
// folder that holds it and its name there. False with errno set.
bool resolve(const std::string& path, Folder& folder, std::string& name)
{
    std::string current = nativePath(path.c_str());
    for (int hop = 0; hop < kLinkHops; ++hop) {
        name = fileNameOf(current);
        if (!isPlainEntryName(name)) {
            errno = name.empty() || name == "." || name == ".." ? EISDIR : EINVAL;
            return false;
        }
        folder = Folder::open(folderOf(current));
        EntryStatus status;
        if (!folder.isOpen() || !folder.status(name, status))
            return false;
        if (status.kind != EntryKind::link)
            return true;
        std::string link;
        if (!folder.readLink(name, link))
            return false;
        const std::string from = folderOf(current);
        const bool absolute = !link.empty() && (link[0] == '/' || link[0] == '\\' || link.find(':') == 1);
        current = absolute || from.empty() ? link : from + (from.back() == '/' || from.back() == '\\' ? "" : "/") + link;
    }
    errno = ELOOP;
    return false;
}

// What may be replaced: a regular file, or nothing yet.
bool replaceable(const EntryStatus& status)
{
    switch (status.kind) {
    case EntryKind::file:
    case EntryKind::missing: return true;
    case EntryKind::folder: errno = EISDIR; return false;
    case EntryKind::link: errno = ELOOP; return false;
    case EntryKind::other: break;
    }
    errno = kNotRegularFileError;
    return false;
}

// The folders of a set, one per folder however many paths lead to it,
// locked in one order (so two sets never wait for each other) and settled.
struct LockedFolders {
    std::vector<Folder> folders;
    std::vector<std::unique_ptr<FolderLock>> locks;

    size_t add(Folder&& folder)
    {
        for (size_t i = 0; i < folders.size(); ++i)
            if (folders[i].identity() == folder.identity())
                return i;
        folders.push_back(std::move(folder));
        return folders.size() - 1;
    }

    // False (errno EWOULDBLOCK) when a folder stayed busy. `settled` tells
    // whether every interrupted set found was put back whole.
    bool lockAndSettle(std::vector<std::string>& kept, bool& settled)
    {
        std::vector<size_t> order(folders.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](size_t a, size_t b) { return folders[a].identity() < folders[b].identity(); });
        settled = true;
        int error = 0;
        for (const size_t i : order) {
            locks.push_back(std::make_unique<FolderLock>(folders[i]));
            switch (locks.back()->state()) {
            case FolderLock::State::busy: errno = EWOULDBLOCK; return false;
            case FolderLock::State::unavailable: break; // what it holds might be live
            case FolderLock::State::held:
                if (!settleFolder(folders[i], kept) && settled) {
                    settled = false;
                    error = errno;
                }
                break;
            }
        }
        errno = error;
        return true;
    }
};

struct Target {
    const FileContent* file = nullptr;
    size_t folder = 0;
    std::string name;
    EntryStatus old;
    int index = 0; // its place among the targets of its folder
    std::string temporary;
    FileIdentity written;
    bool aside = false, placed = false;
};

// The new file takes the old one's owner, group and mode (a shared or
// read-only file stays so) where the system allows; a new target gets the
// process's usual ones. The owner goes first: changing it may clear the
// set-id bits of the mode.
void keepAttributes(int fd, const EntryStatus& old)
{
#ifndef _WIN32
    if (old.kind != EntryKind::file)
        return;
    if (fchown(fd, old.owner, old.group) != 0)
        (void)fchown(fd, static_cast<uid_t>(-1), old.group);
    fchmod(fd, old.mode);
#else
    (void)fd;
    (void)old;
#endif
}

class Replacement {
public:
    Replacement(LockedFolders& lockedFolders, std::vector<Target>& targets, std::vector<std::string>& kept)
        : set(lockedFolders), targets(targets), kept(kept), isSet(targets.size() > 1)
    {
    }

    enum class Outcome { done, failed, nameTaken };

    Outcome run(const std::string& replacementId)
    {
        id = replacementId;
        for (Target& t : targets)
            if (!writeTemporary(t))
                return fail(errno == EEXIST ? Outcome::nameTaken : Outcome::failed, &t);
        if (isSet)
            for (size_t f = 0; f < set.folders.size(); ++f)
                if (!writeJournal(f))
                    return fail(errno == EEXIST ? Outcome::nameTaken : Outcome::failed, nullptr);
        // Renames within one folder need no space; one fails when a target
        // cannot be replaced by a file or the folder changed meanwhile.
        // Targets that had an old file go first: once one without goes in
        // place, the set counts as replaced for a later recovery.
        for (const bool hadOldFile : {true, false})
            for (Target& t : targets)
                if ((t.old.kind == EntryKind::file) == hadOldFile && !place(t))
                    return fail(Outcome::failed, &t);
        for (const Folder& folder : set.folders)
            folder.sync();
        if (isSet) {
            removeJournals();
            for (const Target& t : targets)
                if (t.aside)
                    removeQuietly(t, leftoverName(id, 'o', t.index));
        }
        return Outcome::done;
    }

private:
    const Folder& folderOf(const Target& t) const { return set.folders[t.folder]; }

    void removeQuietly(const Target& t, const std::string& name) const
    {
        const int error = errno;
        folderOf(t).remove(name);
        errno = error;
    }

    // Writes, syncs and closes the new content of one target.
    bool writeTemporary(Target& t)
    {
        const std::string name = leftoverName(id, 'n', t.index);
        const int fd = folderOf(t).createExclusive(name);
        if (fd < 0)
            return false;
        t.temporary = name;
        keepAttributes(fd, t.old);
        const bool written = writeAllAndSync(fd, t.file->text);
        const int error = errno != 0 ? errno : EIO;
        closeFile(fd);
        EntryStatus status;
        if (written && folderOf(t).status(name, status)) {
            t.written = status.identity;
            return true;
        }
        errno = error;
        return false;
    }

    bool writeJournal(size_t f)
    {
        std::vector<JournalEntry> entries;
        for (const Target& t : targets)
            if (t.folder == f)
                entries.push_back({t.name, t.old.kind == EntryKind::file, uint64_t(t.file->text.size()),
                                   contentHash(t.file->text)});
        if (entries.empty())
            return true;
        const Folder& folder = set.folders[f];
        const std::string writing = leftoverName(id, 't'), journal = leftoverName(id, 'j');
        const int fd = folder.createExclusive(writing);
        if (fd < 0)
            return false;
        const bool written = writeAllAndSync(fd, journalText(id, entries));
        int error = errno != 0 ? errno : EIO;
        closeFile(fd);
        if (written && folder.rename(writing, journal, true)) {
            journals.push_back(f);
            folder.sync();
            return true;
        }
        error = written ? errno : error;
        folder.remove(writing);
        errno = error;
        return false;
    }

    void removeJournals()
    {
        for (const size_t f : journals) {
            set.folders[f].remove(leftoverName(id, 'j'));
            set.folders[f].sync();
        }
        journals.clear();
    }

    bool place(Target& t)
    {
        const Folder& folder = folderOf(t);
        if (isSet && t.old.kind == EntryKind::file) {
            if (!folder.rename(t.name, leftoverName(id, 'o', t.index), true))
                return false;
            t.aside = true;
        }
        // A single file replaces its old one in one rename; a target of a
        // set that had none must still have none.
        if (!folder.rename(t.temporary, t.name, isSet && !t.aside))
            return false;
        t.placed = true;
        t.temporary.clear();
        return true;
    }

    // Puts every old file back: new files of targets that had none go,
    // then the old files return over the new ones. An old file that cannot
    // return keeps its name, and the journals stay for the next recovery.
    Outcome fail(Outcome outcome, const Target* at)
    {
        const int error = errno;
        if (at != nullptr && outcome == Outcome::failed)
            noteFileAtFault(at->file->path);
        bool whole = true;
        for (Target& t : targets) {
            EntryStatus now;
            if (t.placed && !t.aside && isSet && folderOf(t).status(t.name, now) && now.identity == t.written
                && folderOf(t).remove(t.name))
                t.placed = false;
        }
        for (size_t i = targets.size(); i-- > 0;) {
            Target& t = targets[i];
            if (!t.aside)
                continue;
            const std::string aside = leftoverName(id, 'o', t.index);
            if (folderOf(t).rename(aside, t.name, !t.placed)) {
                t.aside = t.placed = false;
            } else {
                whole = false;
                kept.push_back(t.name + " kept as " + aside);
            }
        }
        for (Target& t : targets)
            if (!t.temporary.empty()) {
                removeQuietly(t, t.temporary);
                t.temporary.clear();
            }
        if (whole)
            removeJournals();
        journals.clear();
        errno = error;
        return outcome;
    }

    LockedFolders& set;
    std::vector<Target>& targets;
    std::vector<std::string>& kept;
    const bool isSet;
    std::string id;
    std::vector<size_t> journals; // folders whose journal is written
};

// Locks, settles and replaces; `targets` name their folders in `folders`.
bool replaceTargets(LockedFolders& folders, std::vector<Target>& targets)
{
    std::vector<std::string> kept;
    bool settled = true;
    if (!folders.lockAndSettle(kept, settled) || !settled) {
        const int error = errno;
        keptNote = joined(kept);
        errno = error;
        return false;
    }
    // What the targets are now, after what was put right.
    std::vector<int> perFolder(folders.folders.size(), 0);
    for (Target& t : targets) {
        if (!folders.folders[t.folder].status(t.name, t.old) || !replaceable(t.old)) {
            noteFileAtFault(t.file->path);
            return false;
        }
        for (const Target& other : targets)
            if (&other != &t && other.folder == t.folder && other.name == t.name) {
                errno = EINVAL; // two files of one set are one file
                return false;
            }
        t.index = perFolder[t.folder]++;
    }
    Replacement replacement(folders, targets, kept);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Replacement::Outcome outcome = replacement.run(newReplacementId());
        if (outcome == Replacement::Outcome::nameTaken)
            continue;
        const int error = errno;
        keptNote = joined(kept);
        errno = outcome == Replacement::Outcome::done ? 0 : error;
        return outcome == Replacement::Outcome::done;
    }
    errno = EEXIST;
    return false;
}

} // namespace

bool replaceFile(const FileContent& file)
{
    return replaceFiles({file});
}

bool replaceFile(const char* path, const std::string& text, bool textMode)
{
    if (path == nullptr) {
        keptNote.clear();
        errno = 0;
        return false;
    }
    return replaceFiles({FileContent{path, text, textMode}});
}

bool replaceFiles(const std::vector<FileContent>& files)
{
    keptNote.clear();
    errno = 0;
    if (files.empty() || files.size() > size_t(kMaxJournalEntries))
        return false;
    LockedFolders folders;
    std::vector<Target> targets(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        Target& t = targets[i];
        t.file = &files[i];
        errno = 0;
        Folder folder;
        if (files[i].path.empty() || !resolve(files[i].path, folder, t.name)) {
            if (!files[i].path.empty())
                noteFileAtFault(files[i].path);
            return false;
        }
        t.folder = folders.add(std::move(folder));
    }
    return replaceTargets(folders, targets);
}

bool replaceFileInFolder(int folderDescriptor, const std::string& name, const std::string& text)
{
    keptNote.clear();
    errno = 0;
    LockedFolders folders;
    folders.add(Folder::ofDescriptor(folderDescriptor));
    if (!folders.folders[0].isOpen() || !isPlainEntryName(name)) {
        if (errno == 0)
            errno = EINVAL;
        return false;
    }
    const FileContent file{name, text, false};
    std::vector<Target> targets(1);
    targets[0].file = &file;
    targets[0].name = name;
    return replaceTargets(folders, targets);
}

std::string oldFilesKept()
{
    return keptNote;
}

void forgetOldFilesKept()
{
    keptNote.clear();
}

struct SetReading::Folders : LockedFolders {};

SetReading::SetReading(const std::vector<std::string>& paths) : folders(new Folders)
{
    const int error = errno;
    for (const std::string& path : paths) {
        Folder folder;
        std::string name;
        if (!path.empty() && resolve(path, folder, name))
            folders->add(std::move(folder));
    }
    std::vector<std::string> kept;
    bool settled = true;
    busy = !folders->lockAndSettle(kept, settled);
    errno = busy ? EWOULDBLOCK : error;
}

SetReading::~SetReading()
{
    delete folders;
}

} // namespace kqv
