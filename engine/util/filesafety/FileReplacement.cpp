#include "util/filesafety/FileReplacement.h"

#include "util/NativePath.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/RegularFile.h"
#include "util/filesafety/ReplacementLeftovers.h"
#include "util/filesafety/SettledFolder.h"

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

// Fresh digits for a replacement whose own names were taken (by an earlier
// leftover or another process).
constexpr int kAttempts = 8;
// The cause of a failure when a name of the replacement's own (a new file,
// an old copy, its journal) was taken: it is tried again with other digits.
// Never handed out.
constexpr int kOwnNameTaken = -1;

// The new file takes the old one's owner, group and mode (a shared or
// read-only file stays so) where the system allows; a new target gets the
// process's usual ones. The owner goes first: changing it may clear the
// set-id bits of the mode. `readableBy` adds read permissions.
void keepAttributes(int fd, const EntryStatus& old, uint32_t readableBy = 0)
{
#ifndef _WIN32
    if (old.kind != EntryKind::file)
        return;
    if (fchown(fd, old.owner, old.group) != 0)
        (void)fchown(fd, static_cast<uid_t>(-1), old.group);
    fchmod(fd, old.mode | readableBy);
#else
    (void)fd;
    (void)old;
    (void)readableBy;
#endif
}

struct Target {
    const FileContent* file = nullptr;
    std::string name;
    EntryStatus old;
    RecordedContent newContent, oldContent; // as the journal records them
    std::string newFile, oldFile;           // its leftovers' names
    FileIdentity written;
    bool created = false, aside = false, placed = false;
};

// What the old file of a target holds, for the journal: its size and
// digest, read whole when it is no larger than recovery ever checks (a
// larger one, or one that cannot be read, gets a digest no file has, so
// recovery never takes anything for it).
RecordedContent oldContentOf(const Folder& folder, const Target& t)
{
    RecordedContent content;
    content.size = t.old.size;
    if (t.old.size > kMaxCheckedFileBytes)
        return content;
    int fd = -1;
    if (folder.openRegular(t.name, t.old.identity, false, fd) != 0)
        return content;
    std::string bytes;
    const int read = readWhole(fd, size_t(t.old.size), bytes);
    closeFile(fd);
    return read == 0 && bytes.size() == t.old.size ? recordedContentOf(bytes) : content;
}

// "Groove.kqv stands", "Groove.kqv and 2 more stand".
std::string standing(const std::vector<const Target*>& targets)
{
    if (targets.size() == 1)
        return targets.front()->name + " stands as this save wrote it";
    return targets.front()->name + " and " + std::to_string(targets.size() - 1) + " more stand as this save wrote them";
}

// One replacement of the targets in a folder that was settled where it
// could be locked.
class Replacement {
public:
    Replacement(const Folder& folder, const LockedFolder* locked, std::vector<Target>& targets)
        : folder(folder), locked(locked), targets(targets)
    {
    }

    // The failure's cause is kOwnNameTaken when a name of its own was
    // taken: the caller tries again with other digits.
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
                return undo({failed == EEXIST ? kOwnNameTaken : failed, t.file->path});
        return targets.size() == 1 ? placeOne(targets[0]) : placeSet();
    }

private:
    // Renames onto a missing name: in one step, or, with the lock held,
    // by a look and a rename where the file system has no such step.
    int renameOntoMissing(const std::string& from, const std::string& to) const
    {
        return locked != nullptr ? locked->renameOntoMissing(from, to) : folder.renameOntoMissing(from, to);
    }

    FileFailure placeOne(Target& t)
    {
        // The new file's entry reaches the disk before it replaces the old one.
        if (const int failed = folder.sync())
            return undo({failed, t.file->path});
        if (const int failed = folder.rename(t.newFile, t.name))
            return undo({failed, t.file->path});
        t.created = false;
        // The new file is in place; the failure is told, not undone.
        if (const int failed = folder.sync())
            return {failed, t.file->path};
        return {};
    }

    FileFailure placeSet()
    {
        const std::string& path = targets.front().file->path;
        if (const int failed = writeJournal())
            return undo({failed == EEXIST ? kOwnNameTaken : failed, path});
        if (const int failed = folder.sync())
            return undo({failed, path});
        for (Target& t : targets)
            if (t.old.kind == EntryKind::file) {
                if (const int failed = renameOntoMissing(t.name, t.oldFile))
                    return undo({failed == EEXIST ? kOwnNameTaken : failed, t.file->path});
                t.aside = true;
            }
        if (const int failed = folder.sync())
            return undo({failed, path});
        if (const int failed = renameOntoMissing(leftoverName(id, 't'), leftoverName(id, 'j')))
            return undo({failed == EEXIST ? kOwnNameTaken : failed, path});
        committed = true;
        // The first file, the one a load needs, goes in place last: leftovers
        // that someone copies beside a file of that name never fill the rest
        // of a set around it.
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            // A target taken here was written by someone else meanwhile:
            // it is theirs, and the save fails.
            if (const int failed = renameOntoMissing(t->newFile, t->name))
                return undo({failed, t->file->path});
            t->placed = true;
            t->created = false;
        }
        if (const int failed = folder.sync())
            return undo({failed, path});
        // The set is new. What it set aside goes, then its journal; what
        // cannot go stays with the journal, for the next recovery. A name
        // aside that holds another file than the old one set aside is not
        // this save's to remove: it stays, and is named.
        bool cleared = true;
        FileFailure failure;
        for (const Target& t : targets) {
            if (!t.aside)
                continue;
            const int removed = removeOwn(t.oldFile, t.old.identity);
            cleared = cleared && removed == 0;
            if (removed == EEXIST && !failure.failed()) {
                const std::string folderPath = folderOf(nativePath(t.file->path.c_str()));
                failure = {EEXIST, folderPath.empty() ? t.oldFile : folderPath + "/" + t.oldFile};
                addFileNote(t.oldFile + " is not the file this save set aside, so it stays");
            }
        }
        if (cleared && removeOwn(leftoverName(id, 'j'), journal) == 0)
            folder.sync();
        if (failure.failed()) {
            std::vector<const Target*> all;
            for (const Target& t : targets)
                all.push_back(&t);
            addFileNote(standing(all));
        }
        return failure;
    }

    // Removes a leftover of this replacement only while it is the file
    // `identity`: EEXIST when another file stands under its name.
    int removeOwn(const std::string& name, const FileIdentity& identity) const
    {
        EntryStatus now;
        if (const int failed = folder.status(name, now))
            return failed;
        if (now.kind == EntryKind::missing)
            return ENOENT;
        return now.identity == identity ? folder.remove(name) : EEXIST;
    }

    // Writes, syncs and closes the new content of one target.
    int writeNewFile(Target& t)
    {
        int fd = -1;
        if (const int failed = createOwn(t.newFile, fd, t.written))
            return failed;
        t.created = true;
        keepAttributes(fd, t.old);
        const int written = writeAllAndSync(fd, t.file->text);
        closeFile(fd);
        return written;
    }

    // The journal is as readable as the set's old files: whoever may read
    // the set may tell what an interrupted save of it left.
    int writeJournal()
    {
        std::vector<JournalEntry> entries;
        const EntryStatus* first = nullptr;
        uint32_t readable = 0;
        for (const Target& t : targets) {
            entries.push_back({t.name, t.old.kind == EntryKind::file, t.newContent, t.oldContent});
            if (t.old.kind == EntryKind::file) {
                first = first != nullptr ? first : &t.old;
                readable |= t.old.mode & 0444;
            }
        }
        int fd = -1;
        if (const int failed = createOwn(leftoverName(id, 't'), fd, journal))
            return failed;
        prepared = true;
        if (first != nullptr)
            keepAttributes(fd, *first, readable);
        const int written = writeAllAndSync(fd, journalText(id, entries));
        closeFile(fd);
        return written;
    }

    // Creates a leftover of this replacement, and notes which file it is
    // (the one it may remove later).
    int createOwn(const std::string& name, int& fd, FileIdentity& identity) const
    {
        if (const int failed = folder.createExclusive(name, fd))
            return failed;
        EntryStatus status;
        if (const int failed = folder.status(name, status)) {
            closeFile(fd);
            folder.remove(name);
            return failed;
        }
        identity = status.identity;
        return 0;
    }

    // After a failure: the old set comes back. Once committed, the journal
    // is uncommitted first, then the files placed go back to their
    // temporary names (each only while it is still the file this
    // replacement wrote); then the old files go back onto their names where
    // those are free. Whatever cannot be put back stays under its
    // leftover's name with the journal, for the next recovery, and is
    // named.
    FileFailure undo(FileFailure failure)
    {
        if (committed && !uncommitAndTakeBack(failure))
            return failure;
        bool whole = true;
        for (Target& t : targets)
            if (t.aside) {
                if (renameOntoMissing(t.oldFile, t.name) == 0) {
                    t.aside = false;
                } else {
                    whole = false;
                    addFileNote(t.name + " kept as " + t.oldFile);
                }
            }
        for (Target& t : targets)
            if (t.created && removeOwn(t.newFile, t.written) == 0)
                t.created = false;
        if (whole && prepared)
            removeOwn(leftoverName(id, 't'), journal);
        folder.sync();
        return failure;
    }

    // False when the save stays committed (its journal gone, or a file
    // placed that cannot be taken back): then nothing more is changed. A
    // placed file that another program replaced meanwhile is theirs: it
    // stays, and `failure` names it.
    bool uncommitAndTakeBack(FileFailure& failure)
    {
        if (renameOntoMissing(leftoverName(id, 'j'), leftoverName(id, 't')) != 0) {
            std::vector<const Target*> placed;
            for (const Target& t : targets)
                if (t.placed)
                    placed.push_back(&t);
            addFileNote("the save's journal is gone, so nothing was taken back"
                        + (placed.empty() ? std::string() : ": " + standing(placed)));
            return false;
        }
        committed = false;
        for (auto t = targets.begin(); t != targets.end(); ++t) {
            if (!t->placed)
                continue;
            const int taken = renameIfStillOwn(folder, locked, t->name, t->newFile, t->written, t->newContent);
            if (taken == EEXIST || taken == ENOENT) {
                // Gone, or theirs: not this save's to take back.
                t->placed = false;
                if (taken == EEXIST)
                    failure = {EEXIST, t->file->path};
                continue;
            }
            if (taken != 0) {
                // Committed again, the save is finished by the next load
                // instead of being left mixed.
                if (renameOntoMissing(leftoverName(id, 't'), leftoverName(id, 'j')) == 0) {
                    committed = true;
                    addFileNote(t->name + " could not be taken back: the next load finishes the save");
                } else {
                    addFileNote(t->name + " could not be taken back, nor the save finished: its files stay aside");
                }
                return false;
            }
            t->placed = false;
            t->created = true;
        }
        return true;
    }

    const Folder& folder;
    const LockedFolder* locked;
    std::vector<Target>& targets;
    std::string id;
    FileIdentity journal; // as written
    bool prepared = false, committed = false;
};

// Replaces the targets of one folder, which the caller found.
FileFailure replaceIn(Folder&& found, std::vector<Target>& targets)
{
    const SettledFolder settled(std::move(found), FolderUse::save);
    for (const std::string& note : settled.notes())
        addFileNote(note);
    // Named by its folder, as the user named it: "another save in <folder>".
    if (const int busy = settled.lockError()) {
        const std::string& path = targets.front().file->path;
        const std::string named = folderOf(nativePath(path.c_str()));
        return {busy, named.empty() ? path : named};
    }
    if (const int failed = settled.listError() != 0 ? settled.listError() : settled.settleError())
        return {failed, targets.front().file->path};
    const Folder& folder = settled.folder();
    for (Target& t : targets) {
        if (const int failed = folder.status(t.name, t.old))
            return {failed, t.file->path};
        if (const int refused = t.old.kind == EntryKind::missing ? 0 : entryKindError(t.old.kind))
            return {refused, t.file->path};
        for (const Target& other : targets)
            if (&other != &t && other.name == t.name)
                return {EINVAL, t.file->path}; // two files of one set are one file
    }
    // What the journal of a set records of each file.
    if (targets.size() > 1)
        for (Target& t : targets) {
            t.newContent = recordedContentOf(t.file->text);
            if (t.old.kind == EntryKind::file)
                t.oldContent = oldContentOf(folder, t);
        }
    Replacement replacement(folder, settled.locked(), targets);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const FileFailure failure = replacement.run(newReplacementId());
        if (failure.cause != kOwnNameTaken)
            return failure;
    }
    return {EEXIST, targets.front().file->path};
}

} // namespace

bool replaceFile(const FileContent& file)
{
    return replaceFiles({file});
}

bool replaceFile(const char* path, const std::string& text)
{
    if (path == nullptr) {
        errno = 0;
        return false;
    }
    return replaceFiles({FileContent{path, text}});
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
        if (isLeftoverShapedName(t.name) || isLeftoverShapedName(fileNameOf(nativePath(files[i].path.c_str()))))
            return failWith({kLeftoverShapedNameError, files[i].path});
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
    if (isLeftoverShapedName(name))
        return failWith({kLeftoverShapedNameError, name});
    const FileContent file{name, text};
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
