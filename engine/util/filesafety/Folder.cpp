#include "util/filesafety/Folder.h"

#include "util/NativePath.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <filesystem>
#include <io.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

std::atomic<RenameCheck> renameCheck{nullptr};
std::atomic<bool> caseFolding{false};

std::string given(const std::string& name)
{
    if (!caseFolding.load())
        return name;
    std::string folded = name;
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace

bool isPlainEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos
           && name.find('\0') == std::string::npos;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparator);
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? std::string(1, kSeparator) : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setRenameCheckForTests(RenameCheck check)
{
    renameCheck = check;
}

void setCaseFoldingForTests(bool on)
{
    caseFolding = on;
}

Folder::Folder(Folder&& other) noexcept
{
    *this = std::move(other);
}

#ifndef _WIN32

Folder::~Folder()
{
    if (fd >= 0)
        ::close(fd);
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        other.fd = -1;
        id = other.id;
    }
    return *this;
}

Folder Folder::open(const std::string& path)
{
    Folder folder;
    const std::string native = nativePath(path.c_str());
    folder.fd = ::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (folder.fd >= 0 && ::fstat(folder.fd, &info) == 0)
        folder.id = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return folder;
}

Folder Folder::ofDescriptor(int descriptor)
{
    Folder folder;
    folder.fd = descriptor >= 0 ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1;
    struct stat info {};
    if (folder.fd >= 0 && ::fstat(folder.fd, &info) == 0)
        folder.id = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return folder;
}

bool Folder::isOpen() const
{
    return fd >= 0;
}

bool Folder::status(const std::string& name, EntryStatus& out, bool followLink) const
{
    out = {};
    struct stat info {};
    if (::fstatat(fd, given(name).c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    out.kind = S_ISREG(info.st_mode)   ? EntryKind::file
               : S_ISLNK(info.st_mode) ? EntryKind::link
               : S_ISDIR(info.st_mode) ? EntryKind::folder
                                       : EntryKind::other;
    out.identity = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    out.size = uint64_t(info.st_size);
    out.mode = uint32_t(info.st_mode & 07777);
    out.owner = uint32_t(info.st_uid);
    out.group = uint32_t(info.st_gid);
    return true;
}

int Folder::createExclusive(const std::string& name) const
{
    return ::openat(fd, given(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int Folder::openForReading(const std::string& name) const
{
    return ::openat(fd, given(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool Folder::rename(const std::string& from, const std::string& to, bool noReplace) const
{
    if (const RenameCheck check = renameCheck.load())
        if (check(from.c_str(), to.c_str()) != 0)
            return false;
    const std::string source = given(from), target = given(to);
#ifdef SYS_renameat2
    if (noReplace) {
        constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
        if (::syscall(SYS_renameat2, fd, source.c_str(), fd, target.c_str(), kNoReplace) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system that cannot tell: look, then rename.
    }
#endif
    if (noReplace) {
        struct stat info {};
        if (::fstatat(fd, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return false;
        }
    }
    return ::renameat(fd, source.c_str(), fd, target.c_str()) == 0;
}

bool Folder::remove(const std::string& name) const
{
    return ::unlinkat(fd, given(name).c_str(), 0) == 0;
}

bool Folder::readLink(const std::string& name, std::string& target) const
{
    char text[4096];
    const ssize_t n = ::readlinkat(fd, given(name).c_str(), text, sizeof text);
    if (n < 0)
        return false;
    if (size_t(n) >= sizeof text) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.assign(text, size_t(n));
    return true;
}

std::vector<std::string> Folder::names() const
{
    std::vector<std::string> found;
    // The listing needs a descriptor of its own: it reads from where it is.
    const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return found;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(name);
    }
    ::closedir(dir);
    return found;
}

void Folder::sync() const
{
    if (fd >= 0)
        ::fsync(fd);
}

bool writeAllAndSync(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return ::fsync(fd) == 0;
}

void closeFile(int fd)
{
    ::close(fd);
}

namespace {

long readSome(int fd, char* into, size_t count)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, count);
        if (n >= 0 || errno != EINTR)
            return long(n);
    }
}

} // namespace

#else // Windows: the folder is held by its path.

namespace fs = std::filesystem;

namespace {

fs::path entryPath(const std::string& folder, const std::string& name)
{
    return fs::u8path(folder.empty() ? given(name) : folder + kSeparator + given(name));
}

} // namespace

Folder::~Folder() = default;

Folder& Folder::operator=(Folder&& other) noexcept
{
    where = std::move(other.where);
    id = other.id;
    opened = other.opened;
    other.opened = false;
    return *this;
}

Folder Folder::open(const std::string& path)
{
    Folder folder;
    folder.where = nativePath(path.c_str());
    std::error_code error;
    folder.opened = fs::is_directory(fs::u8path(folder.where.empty() ? "." : folder.where), error);
    if (!folder.opened)
        errno = ENOENT;
    // One folder, one identity: its full path stands for it.
    const auto full = fs::absolute(fs::u8path(folder.where.empty() ? "." : folder.where), error).u8string();
    folder.id = {0, uint64_t(std::hash<std::string>{}(full))};
    return folder;
}

Folder Folder::ofDescriptor(int)
{
    return {};
}

bool Folder::isOpen() const
{
    return opened;
}

bool Folder::status(const std::string& name, EntryStatus& out, bool followLink) const
{
    out = {};
    std::error_code error;
    const fs::path path = entryPath(where, name);
    const fs::file_status s = followLink ? fs::status(path, error) : fs::symlink_status(path, error);
    if (!fs::exists(s))
        return true;
    out.kind = fs::is_regular_file(s)   ? EntryKind::file
               : fs::is_symlink(s)      ? EntryKind::link
               : fs::is_directory(s)    ? EntryKind::folder
                                        : EntryKind::other;
    if (out.kind == EntryKind::file)
        out.size = uint64_t(fs::file_size(path, error));
    out.mode = 0666;
    return true;
}

int Folder::createExclusive(const std::string& name) const
{
    return _wopen(entryPath(where, name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int Folder::openForReading(const std::string& name) const
{
    return _wopen(entryPath(where, name).c_str(), _O_RDONLY | _O_BINARY);
}

bool Folder::rename(const std::string& from, const std::string& to, bool noReplace) const
{
    if (const RenameCheck check = renameCheck.load())
        if (check(from.c_str(), to.c_str()) != 0)
            return false;
    std::error_code error;
    if (noReplace && fs::exists(fs::symlink_status(entryPath(where, to), error))) {
        errno = EEXIST;
        return false;
    }
    fs::rename(entryPath(where, from), entryPath(where, to), error);
    if (error)
        errno = error.value() != 0 ? error.value() : EIO;
    return !error;
}

bool Folder::remove(const std::string& name) const
{
    std::error_code error;
    return fs::remove(entryPath(where, name), error);
}

bool Folder::readLink(const std::string& name, std::string& target) const
{
    std::error_code error;
    target = fs::read_symlink(entryPath(where, name), error).u8string();
    return !error;
}

std::vector<std::string> Folder::names() const
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(fs::u8path(where.empty() ? "." : where), error), end; !error && it != end;
         it.increment(error))
        found.push_back(it->path().filename().u8string());
    return found;
}

void Folder::sync() const {}

bool writeAllAndSync(int fd, const std::string& text)
{
    if (_write(fd, text.data(), unsigned(text.size())) != int(text.size()))
        return false;
    return _commit(fd) == 0;
}

void closeFile(int fd)
{
    _close(fd);
}

namespace {

long readSome(int fd, char* into, size_t count)
{
    return long(_read(fd, into, unsigned(count)));
}

} // namespace

#endif

bool readAtMost(int fd, size_t limit, std::string& text)
{
    text.clear();
    char buffer[8192];
    for (;;) {
        const long n = readSome(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (text.size() + size_t(n) > limit)
            return false;
        text.append(buffer, size_t(n));
    }
}

} // namespace kqv
