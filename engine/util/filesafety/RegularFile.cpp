#include "util/filesafety/RegularFile.h"

#include "util/NativePath.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/Folder.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {

std::FILE* openRegularFile(const char* path, bool textMode)
{
    errno = 0;
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    const std::string native = nativePath(path);
    const std::string name = fileNameOf(native);
    if (!isPlainEntryName(name)) {
        errno = name.empty() || name == "." || name == ".." ? EISDIR : ENOENT;
        return nullptr;
    }
    const Folder folder = Folder::open(folderOf(native));
    EntryStatus before;
    if (!folder.isOpen() || !folder.status(name, before, true))
        return nullptr;
    switch (before.kind) {
    case EntryKind::file: break;
    case EntryKind::missing: errno = ENOENT; return nullptr;
    case EntryKind::folder: errno = EISDIR; return nullptr;
    default: errno = kNotRegularFileError; return nullptr;
    }
    const int fd = folder.openForReading(name);
    if (fd < 0)
        return nullptr;
#ifndef _WIN32
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || uint64_t(opened.st_dev) != before.identity.device
        || uint64_t(opened.st_ino) != before.identity.inode) {
        ::close(fd);
        errno = kNotRegularFileError;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, textMode ? "r" : "rb");
    if (file == nullptr)
        ::close(fd);
#else
    std::FILE* file = ::_fdopen(fd, textMode ? "r" : "rb");
    if (file == nullptr)
        ::_close(fd);
#endif
    return file;
}

} // namespace kqv
