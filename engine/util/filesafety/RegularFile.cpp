/*
 * Opens a path for reading only when it names a regular file, and reads open files whole up to a
 * byte limit. openRegular is the shared path: it splits the native path into folder and final
 * name, refuses by the entry's kind from its status, then opens the name through the folder,
 * passing the identity it saw. readRegularFile reads that descriptor with readWhole and closes it.
 * openRegularFile hands the descriptor to a FILE and closes it itself only when fdopen fails.
 */
#include "util/filesafety/RegularFile.h"

#include "util/NativePath.h"
#include "util/filesafety/Folder.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

// The file a path names, open for reading: 0 or the error.
int openRegular(const char* path, int& fd)
{
    fd = -1;
    if (path == nullptr || path[0] == '\0')
        return ENOENT;
    const std::string native = nativePath(path);
    const std::string name = fileNameOf(native);
    if (!isPlainEntryName(name))
        return name.empty() || name == "." || name == ".." ? EISDIR : ENOENT;
    const Folder folder = Folder::open(folderOf(native));
    if (!folder.isOpen())
        return folder.openError();
    EntryStatus before;
    if (const int failed = folder.status(name, before, true))
        return failed;
    // The kind is refused from the status alone, before anything is opened.
    if (const int refused = entryKindError(before.kind))
        return refused;
    // The identity seen by status goes along so that the open can be held against the entry that
    // was checked.
    return folder.openRegular(name, before.identity, true, fd);
}

long readSome(int fd, char* into, size_t count)
{
#ifdef _WIN32
    return long(_read(fd, into, unsigned(count)));
#else
    // A read cut short by a signal is retried; any other result, including an error, goes back as
    // it is.
    for (;;) {
        const ssize_t n = ::read(fd, into, count);
        if (n >= 0 || errno != EINTR)
            return long(n);
    }
#endif
}

uint64_t sizeOf(int fd)
{
#ifdef _WIN32
    struct _stat64 info {};
    return _fstat64(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
#else
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
#endif
}

} // namespace

int readWhole(int fd, size_t limit, std::string& content)
{
    content.clear();
    const uint64_t size = sizeOf(fd);
    // Because sizeOf gives 0 when fstat fails, such a file is not refused here; the read loop
    // below then decides.
    if (size > limit)
        return EFBIG;
    // One byte more than the limit tells a file that grew past it.
    content.resize(std::min<size_t>(size_t(size), limit) + 1);
    size_t got = 0;
    for (;;) {
        if (got == content.size()) {
            if (got > limit)
                break;
            // Growth doubles, starting at 4096 and never past limit + 1. With limit 10000 and a
            // reported size of 0, the buffer goes 1, 4096, 8192, 10001.
            content.resize(std::min(limit + 1, std::max<size_t>(got * 2, 4096)));
        }
        const long n = readSome(fd, &content[got], content.size() - got);
        if (n < 0) {
            // A failed read with errno left at 0 still reports a nonzero error.
            const int failed = errno != 0 ? errno : EIO;
            content.clear();
            return failed;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    // Here got is limit + 1, the extra byte that shows the file grew past the limit.
    if (got > limit) {
        content.clear();
        return EFBIG;
    }
    content.resize(got);
    return 0;
}

int readRegularFile(const char* path, size_t limit, std::string& content)
{
    content.clear();
    int fd = -1;
    if (const int failed = openRegular(path, fd))
        return failed;
    const int result = readWhole(fd, limit, content);
    // The descriptor is closed whatever the read returned.
    closeFile(fd);
    return result;
}

std::FILE* openRegularFile(const char* path)
{
    int fd = -1;
    if (const int failed = openRegular(path, fd)) {
        errno = failed;
        return nullptr;
    }
#ifndef _WIN32
    std::FILE* file = ::fdopen(fd, "rb");
#else
    std::FILE* file = ::_fdopen(fd, "rb");
#endif
    // closeFile may change errno, so the fdopen error is saved and restored for the caller.
    if (file == nullptr) {
        const int failed = errno;
        closeFile(fd);
        errno = failed;
    }
    return file;
}

} // namespace kqv
