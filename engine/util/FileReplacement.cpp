#include "util/FileReplacement.h"
#include "util/NativePath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <filesystem>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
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

int processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return int(getpid());
#endif
}

// "<folder>/.<name>.kqv-saving-<pid>-<n>", beside the target.
std::string temporaryPathOf(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.find_last_of(kSeparator);
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + kTemporaryFileMark +
           std::to_string(processId()) + "-" + std::to_string(++counter);
}

bool syncToDisk(std::FILE* file)
{
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// The new file takes the old one's permissions (a read-only or shared file
// stays so); a new target gets the process's usual ones.
void keepPermissions(std::FILE* file, const std::string& target)
{
#ifndef _WIN32
    struct stat old {};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fileno(file), old.st_mode & 07777);
#else
    (void)file;
    (void)target;
#endif
}

bool renameOver(const std::string& from, const std::string& to)
{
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

// The directory entry of a rename reaches the disk too; a folder that cannot
// be synced (some file systems refuse) leaves the rename as it is.
void syncFolderOf(const std::string& target)
{
#ifndef _WIN32
    const size_t slash = target.find_last_of(kSeparator);
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#else
    (void)target;
#endif
}

struct Pending {
    std::string target;
    std::string temporary; // empty: the target is written in place
    std::string backup;    // a second name of the old file while a set is renamed
    bool isNew = false;    // there was no old file
};

// Keeps the old file of a set under a second name (a hard link, no copy),
// so that the set can be put back when a later rename fails.
void keepOldFile(Pending& p)
{
#ifndef _WIN32
    struct stat old {};
    p.isNew = lstat(p.target.c_str(), &old) != 0 && errno == ENOENT;
    const std::string backup = p.temporary + ".old";
    if (!p.isNew && link(p.target.c_str(), backup.c_str()) == 0)
        p.backup = backup;
#else
    (void)p;
#endif
}

// Where the new content goes. A symbolic link stays a link: the file it
// names is replaced. A target that exists but is no regular file (a device
// such as /dev/null, a pipe) cannot be replaced by a rename, which would put
// a plain file in its place: it is written in place, as before.
std::string resolvedTarget(const std::string& target, bool& inPlace)
{
    inPlace = false;
#ifndef _WIN32
    struct stat link {};
    std::string resolved = target;
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            resolved = real;
            std::free(real);
        }
    }
    struct stat found {};
    if (stat(resolved.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISDIR(found.st_mode))
        inPlace = true;
    return resolved;
#else
    return target;
#endif
}

// Writes the whole text, flushes it (and syncs it to the disk with `sync`)
// and closes the file. The errno of the first step that failed; 0 when all
// succeeded.
int writeAndClose(std::FILE* out, const std::string& text, bool sync)
{
    const auto failure = [] { return errno != 0 ? errno : EIO; };
    int error = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out) != text.size())
        error = failure();
    if (error == 0 && std::fflush(out) != 0)
        error = failure();
    if (error == 0 && sync && !syncToDisk(out))
        error = failure();
    if (std::fclose(out) != 0 && error == 0)
        error = failure();
    return error;
}

// A target that is no regular file: written directly.
bool writeInPlace(const FileContent& file, const std::string& target)
{
    std::FILE* out = std::fopen(target.c_str(), file.textMode ? "w" : "wb");
    if (out == nullptr)
        return false;
    errno = writeAndClose(out, file.text, false);
    return errno == 0;
}

// Writes, flushes, syncs and closes the temporary file of one target.
// False with errno set when any step fails; the temporary file is then
// removed.
bool writeTemporary(const FileContent& file, Pending& pending)
{
    errno = 0;
    if (file.path.empty())
        return false;
    bool inPlace = false;
    pending.target = resolvedTarget(nativePath(file.path.c_str()), inPlace);
    if (inPlace)
        return writeInPlace(file, pending.target);
    pending.temporary = temporaryPathOf(pending.target);
    // "x": never reuse an existing file of that name.
    std::FILE* out = std::fopen(pending.temporary.c_str(), file.textMode ? "wx" : "wbx");
    if (out == nullptr)
        return false;
    keepPermissions(out, pending.target);

    const int error = writeAndClose(out, file.text, true);
    if (error == 0)
        return true;
    std::remove(pending.temporary.c_str());
    errno = error;
    return false;
}

void removeTemporaries(const std::vector<Pending>& pending, size_t from)
{
    const int error = errno;
    for (size_t i = from; i < pending.size(); ++i)
        if (!pending[i].temporary.empty())
            std::remove(pending[i].temporary.c_str());
    errno = error;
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
    errno = 0;
    if (files.empty())
        return false;
    std::vector<Pending> pending;
    pending.reserve(files.size());
    for (const FileContent& file : files) {
        Pending p;
        if (!writeTemporary(file, p)) {
            removeTemporaries(pending, 0);
            return false;
        }
        pending.push_back(std::move(p));
    }
    // Renames within one folder need no space; one fails when its target
    // cannot be replaced by a file (a folder) or the folder changed
    // meanwhile. The files of a set renamed before it then get their old
    // files back.
    if (pending.size() > 1)
        for (Pending& p : pending)
            if (!p.temporary.empty())
                keepOldFile(p);
    bool renamed = true;
    size_t failedAt = pending.size();
    for (size_t i = 0; i < pending.size(); ++i)
        if (!pending[i].temporary.empty() && !renameOver(pending[i].temporary, pending[i].target)) {
            renamed = false;
            failedAt = i;
            break;
        }
    const int error = errno;
    for (size_t i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        if (!renamed && i < failedAt && !p.temporary.empty()) {
            if (!p.backup.empty())
                renameOver(p.backup, p.target);
            else if (p.isNew)
                std::remove(p.target.c_str());
        }
        if (!p.backup.empty())
            std::remove(p.backup.c_str());
    }
    if (!renamed) {
        removeTemporaries(pending, failedAt);
        errno = error;
        return false;
    }
    for (const Pending& p : pending)
        if (!p.temporary.empty())
            syncFolderOf(p.target);
    errno = 0;
    return true;
}

} // namespace kqv
