#include "util/filesafety/FileReplacement.h"
#include "util/NativePath.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <cerrno>
#include <cstdio>
#include <set>

#ifdef _WIN32
#include <filesystem>
#include <sys/stat.h>
#endif

#ifndef _WIN32
#include <climits>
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

struct Pending {
    const FileContent* file = nullptr;
    std::string target;    // the file that gets the content (links followed)
    bool inPlace = false;  // no regular file: written directly
    bool hadOldFile = false;
    std::string temporary; // the new content until it is renamed onto target
};

// The file a path names: symbolic links are followed, also to a file that
// does not exist yet (the link stays and that file is created). False with
// errno set when the links loop or cannot be read.
bool resolveTarget(const std::string& path, std::string& resolved)
{
    resolved = path;
#ifndef _WIN32
    for (int hop = 0; hop < kLinkHops; ++hop) {
        struct stat info {};
        if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        char text[PATH_MAX];
        const ssize_t n = readlink(resolved.c_str(), text, sizeof text);
        if (n < 0)
            return false;
        if (size_t(n) >= sizeof text) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string link(text, size_t(n));
        const std::string folder = folderOf(resolved);
        resolved = link[0] == '/' || folder.empty() ? link : folder + "/" + link;
    }
    errno = ELOOP;
    return false;
#else
    return true;
#endif
}

enum class TargetKind { file, folder, other };

// A folder is never replaced. A target that exists but is no regular file
// (a device such as /dev/null, a pipe) cannot be replaced by a rename, which
// would put a plain file in its place: it is written in place.
TargetKind kindOf(const std::string& target)
{
#ifndef _WIN32
    struct stat found {};
    if (stat(target.c_str(), &found) != 0 || S_ISREG(found.st_mode))
        return TargetKind::file;
    return S_ISDIR(found.st_mode) ? TargetKind::folder : TargetKind::other;
#else
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::u8path(target), error) ? TargetKind::folder
                                                                                 : TargetKind::file;
#endif
}

// The new file takes the old one's owner, group and mode (a shared or
// read-only file stays so) where the system allows; a new target gets the
// process's usual ones. The owner goes first: changing it may clear the
// set-id bits of the mode.
void keepAttributes(int fd, const std::string& target)
{
#ifndef _WIN32
    struct stat old {};
    if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    if (fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    fchmod(fd, old.st_mode & 07777);
#else
    (void)fd;
    (void)target;
#endif
}

bool writeInPlace(const Pending& p)
{
    std::FILE* out = std::fopen(p.target.c_str(), p.file->textMode ? "w" : "wb");
    if (out == nullptr)
        return false;
    const std::string& text = p.file->text;
    int error = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out) != text.size())
        error = errno != 0 ? errno : EIO;
    if (std::fflush(out) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (std::fclose(out) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    errno = error;
    return error == 0;
}

// Writes, syncs and closes the new content of one target. False with errno
// set when a step fails; the temporary file is then removed.
bool writeTemporary(Pending& p, const std::string& id)
{
    p.temporary = leftoverPath(p.target, id, 'n');
    const int fd = openExclusive(p.temporary, p.file->textMode);
    if (fd < 0) {
        p.temporary.clear();
        return false;
    }
    keepAttributes(fd, p.target);
    const bool written = writeAllAndSync(fd, p.file->text);
    const int error = errno != 0 ? errno : EIO;
    closeFile(fd);
    if (written)
        return true;
    std::remove(p.temporary.c_str());
    p.temporary.clear();
    errno = error;
    return false;
}

void removeTemporaries(std::vector<Pending>& pending)
{
    const int error = errno;
    for (Pending& p : pending)
        if (!p.temporary.empty()) {
            std::remove(p.temporary.c_str());
            p.temporary.clear();
        }
    errno = error;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

enum class Outcome { done, failed, nameTaken };

// One try with the digits `id`.
Outcome replaceWith(std::vector<Pending>& pending, const std::string& id, std::vector<std::string>& kept)
{
    std::vector<JournalEntry> entries;
    for (Pending& p : pending)
        if (!p.inPlace) {
            p.hadOldFile = entryExists(p.target);
            entries.push_back({p.target, p.hadOldFile});
        }
    const bool isSet = entries.size() > 1;
    SetJournal journal;
    if (isSet && !journal.create(entries, id))
        return errno == EEXIST ? Outcome::nameTaken : Outcome::failed;
    const auto fail = [&](Outcome outcome) {
        removeTemporaries(pending);
        journal.removeAll();
        return outcome;
    };
    for (Pending& p : pending)
        if (!p.inPlace && !writeTemporary(p, id))
            return fail(errno == EEXIST ? Outcome::nameTaken : Outcome::failed);
    for (const Pending& p : pending)
        if (p.inPlace && !writeInPlace(p))
            return fail(Outcome::failed);
    if (isSet && !journal.record())
        return fail(Outcome::failed);

    // Renames within one folder need no space; one fails when a target
    // cannot be replaced by a file (a folder) or the folder changed
    // meanwhile.
    for (Pending& p : pending) {
        if (p.inPlace)
            continue;
        const bool moved = (!isSet || !p.hadOldFile || renameFile(p.target, leftoverPath(p.target, id, 'o'))) &&
                           renameFile(p.temporary, p.target);
        if (moved) {
            p.temporary.clear();
            continue;
        }
        const int error = errno;
        if (isSet) {
            const bool undone = undoSet(entries, id, kept);
            removeTemporaries(pending);
            if (undone)
                journal.removeAll();
            else
                journal.release(); // the next replacement or load puts the rest back
        } else {
            removeTemporaries(pending);
        }
        errno = error;
        return Outcome::failed;
    }

    std::set<std::string> folders;
    for (const Pending& p : pending)
        if (!p.inPlace && folders.insert(folderOf(p.target)).second)
            syncFolder(folderOf(p.target));
    if (isSet) {
        journal.removeAll();
        for (const JournalEntry& e : entries)
            if (e.hadOldFile)
                std::remove(leftoverPath(e.target, id, 'o').c_str());
    }
    return Outcome::done;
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
    if (files.empty())
        return false;
    std::vector<Pending> pending(files.size());
    std::vector<std::string> renamed;
    for (size_t i = 0; i < files.size(); ++i) {
        Pending& p = pending[i];
        p.file = &files[i];
        errno = 0;
        if (files[i].path.empty() || !resolveTarget(nativePath(files[i].path.c_str()), p.target))
            return false;
        const TargetKind kind = kindOf(p.target);
        if (kind == TargetKind::folder) {
            errno = EISDIR;
            return false;
        }
        p.inPlace = kind == TargetKind::other;
        if (!p.inPlace)
            renamed.push_back(p.target);
    }
    std::vector<std::string> kept;
    if (!renamed.empty() && !settleLeftovers(renamed, kept)) {
        const int error = errno;
        keptNote = joined(kept);
        errno = error;
        return false;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Outcome outcome = replaceWith(pending, newReplacementId(), kept);
        if (outcome == Outcome::nameTaken)
            continue;
        const int error = errno;
        keptNote = joined(kept);
        errno = outcome == Outcome::done ? 0 : error;
        return outcome == Outcome::done;
    }
    errno = EEXIST;
    return false;
}

std::string oldFilesKept()
{
    return keptNote;
}

void forgetOldFilesKept()
{
    keptNote.clear();
}

bool recoverInterruptedReplacements(const std::vector<std::string>& paths)
{
    std::vector<std::string> targets;
    for (const std::string& path : paths) {
        std::string target;
        if (!path.empty() && resolveTarget(nativePath(path.c_str()), target))
            targets.push_back(target);
    }
    std::vector<std::string> kept;
    const int error = errno;
    const bool whole = settleLeftovers(targets, kept);
    if (whole)
        errno = error;
    return whole;
}

} // namespace kqv
