#include "util/filesafety/FileReplacement.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/ReplacementLeftovers.h"
#include "util/filesafety/SettledFolder.h"

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

// Fresh digits for a replacement whose names were taken (by an earlier
// leftover or another process).
constexpr int kAttempts = 8;

// What may be replaced: a regular file, or nothing yet.
int replaceable(const EntryStatus& status)
{
    switch (status.kind) {
    case EntryKind::file:
    case EntryKind::missing: return 0;
    case EntryKind::folder: return EISDIR;
    case EntryKind::link: return ELOOP;
    case EntryKind::other: break;
    }
    return kNotRegularFileError;
}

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

struct Target {
    const FileContent* file = nullptr;
    std::string name;
    EntryStatus old;
    std::string newFile, oldFile; // its leftovers' names
    FileIdentity written;
    bool created = false, aside = false, placed = false;
};

// One replacement of the targets in a locked, settled folder.
class Replacement {
public:
    Replacement(const Folder& folder, std::vector<Target>& targets) : folder(folder), targets(targets) {}

    // The failure's cause is EEXIST when a name of its own was taken: the
    // caller tries again with other digits.
    FileFailure run(const std::string& replacementId)
    {
        id = replacementId;
        prepared = committed = false;
        for (size_t i = 0; i < targets.size(); ++i) {
            Target& t = targets[i];
            t.newFile = leftoverName(id, 'n', int(i));
            t.oldFile = leftoverName(id, 'o', int(i));
            t.created = t.aside = t.placed = false;
        }
        for (Target& t : targets)
            if (const int failed = writeNewFile(t))
                return undo({failed, t.file->path});
        return targets.size() == 1 ? placeOne(targets[0]) : placeSet();
    }

private:
    FileFailure placeOne(Target& t)
    {
        // The new file's entry reaches the disk before it replaces the old one.
        if (const int failed = folder.sync())
            return undo({failed, t.file->path});
        if (const int failed = folder.rename(t.newFile, t.name))
            return undo({failed, t.file->path});
        t.created = false;
        if (const int failed = folder.sync())
            return {failed, t.file->path}; // the old file is gone already
        return {};
    }

    FileFailure placeSet()
    {
        const std::string& path = targets.front().file->path;
        if (const int failed = writeJournal())
            return undo({failed, path});
        if (const int failed = folder.sync())
            return undo({failed, path});
        for (Target& t : targets)
            if (t.old.kind == EntryKind::file) {
                if (const int failed = folder.rename(t.name, t.oldFile, true))
                    return undo({failed, t.file->path});
                t.aside = true;
            }
        if (const int failed = folder.sync())
            return undo({failed, path});
        if (const int failed = folder.rename(leftoverName(id, 't'), leftoverName(id, 'j'), true))
            return undo({failed, path});
        committed = true;
        for (Target& t : targets) {
            if (const int failed = folder.rename(t.newFile, t.name, true))
                return undo({failed, t.file->path});
            t.placed = true;
            t.created = false;
        }
        if (const int failed = folder.sync())
            return undo({failed, path});
        // The set is new. What it set aside goes, then its journal; what
        // cannot go stays with the journal, for the next recovery.
        bool cleared = true;
        for (const Target& t : targets)
            if (t.aside && folder.remove(t.oldFile) != 0)
                cleared = false;
        if (cleared && folder.remove(leftoverName(id, 'j')) == 0)
            folder.sync();
        return {};
    }

    // Writes, syncs and closes the new content of one target.
    int writeNewFile(Target& t)
    {
        int fd = -1;
        if (const int failed = folder.createExclusive(t.newFile, fd))
            return failed;
        t.created = true;
        keepAttributes(fd, t.old);
        const int written = writeAllAndSync(fd, t.file->text);
        closeFile(fd);
        if (written != 0)
            return written;
        EntryStatus status;
        if (const int failed = folder.status(t.newFile, status))
            return failed;
        t.written = status.identity;
        return 0;
    }

    int writeJournal()
    {
        std::vector<JournalEntry> entries;
        for (const Target& t : targets)
            entries.push_back({t.name, t.old.kind == EntryKind::file});
        int fd = -1;
        if (const int failed = folder.createExclusive(leftoverName(id, 't'), fd))
            return failed;
        prepared = true;
        const int written = writeAllAndSync(fd, journalText(id, entries));
        closeFile(fd);
        return written;
    }

    // After a failure: the old set comes back. Once committed, the files
    // placed go back to their temporary names (each only while it is still
    // the file this replacement wrote) and the journal is uncommitted; then
    // the old files go back onto their names. Whatever cannot be put back
    // stays under its leftover's name with the journal, for the next
    // recovery, and is named.
    FileFailure undo(const FileFailure& failure)
    {
        if (committed && !takeBackPlaced())
            return failure;
        bool whole = true;
        for (Target& t : targets)
            if (t.aside) {
                if (folder.rename(t.oldFile, t.name, true) == 0) {
                    t.aside = false;
                } else {
                    whole = false;
                    addFileNote(t.name + " kept as " + t.oldFile);
                }
            }
        for (Target& t : targets)
            if (t.created && folder.remove(t.newFile) == 0)
                t.created = false;
        if (whole && prepared)
            folder.remove(leftoverName(id, 't'));
        folder.sync();
        return failure;
    }

    bool takeBackPlaced()
    {
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            if (!t->placed)
                continue;
            EntryStatus now;
            if (folder.status(t->name, now) != 0 || now.identity != t->written
                || folder.rename(t->name, t->newFile, true) != 0) {
                addFileNote(t->name + " could not be taken back: the next load finishes the save");
                return false;
            }
            t->placed = false;
            t->created = true;
        }
        if (folder.rename(leftoverName(id, 'j'), leftoverName(id, 't'), true) != 0) {
            addFileNote("the save could not be undone: the next load finishes it");
            return false;
        }
        committed = false;
        return true;
    }

    const Folder& folder;
    std::vector<Target>& targets;
    std::string id;
    bool prepared = false, committed = false;
};

// Replaces the targets of one folder, which the caller found.
FileFailure replaceIn(Folder&& found, std::vector<Target>& targets)
{
    const SettledFolder settled(std::move(found));
    for (const std::string& note : settled.notes())
        addFileNote(note);
    if (const int busy = settled.lockError())
        return {busy, {}};
    if (const int failed = settled.settleError())
        return {failed, targets.front().file->path};
    const Folder& folder = settled.folder();
    for (Target& t : targets) {
        if (const int failed = folder.status(t.name, t.old))
            return {failed, t.file->path};
        if (const int refused = replaceable(t.old))
            return {refused, t.file->path};
        for (const Target& other : targets)
            if (&other != &t && other.name == t.name)
                return {EINVAL, t.file->path}; // two files of one set are one file
    }
    Replacement replacement(folder, targets);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const FileFailure failure = replacement.run(newReplacementId());
        if (failure.cause != EEXIST)
            return failure;
    }
    return {EEXIST, targets.front().file->path};
}

} // namespace

bool replaceFile(const FileContent& file)
{
    return replaceFiles({file});
}

bool replaceFile(const char* path, const std::string& text, bool textMode)
{
    if (path == nullptr) {
        errno = 0;
        return false;
    }
    return replaceFiles({FileContent{path, text, textMode}});
}

bool replaceFiles(const std::vector<FileContent>& files)
{
    if (files.empty() || files.size() > size_t(kMaxJournalEntries))
        return failWith({});
    std::vector<Target> targets(files.size());
    Folder setFolder;
    for (size_t i = 0; i < files.size(); ++i) {
        Target& t = targets[i];
        t.file = &files[i];
        if (files[i].path.empty())
            return failWith({});
        Folder folder;
        if (const FileFailure failure = resolveFile(files[i].path, folder, t.name); failure.failed())
            return failWith(failure);
        if (i == 0) {
            setFolder = std::move(folder);
        } else if (folder.identity() != setFolder.identity()) {
            // Name the link: the file whose folder is not the one its path
            // names.
            const Folder named = Folder::open(folderOf(files[i].path));
            const bool thisOne = named.identity() != folder.identity();
            return failWith({kLinkIntoAnotherFolderError, thisOne ? files[i].path : files[0].path});
        }
    }
    const FileFailure failure = replaceIn(std::move(setFolder), targets);
    if (failure.failed())
        return failWith(failure);
    errno = 0;
    return true;
}

bool replaceFileInFolder(const Folder& folder, const std::string& name, const std::string& text)
{
    if (!folder.isOpen() || !isPlainEntryName(name))
        return failWith({EINVAL, name});
    const FileContent file{name, text, false};
    std::vector<Target> targets(1);
    targets[0].file = &file;
    targets[0].name = name;
    const FileFailure failure = replaceIn(folder.duplicate(), targets);
    if (failure.failed())
        return failWith(failure);
    errno = 0;
    return true;
}

} // namespace kqv
