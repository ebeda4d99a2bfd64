/*
 * Wraps one folder so that every entry operation (status, exclusive create, opening a regular file
 * checked by identity, rename, rename onto a missing name, remove, link reading, listing, sync) is
 * done relative to that folder rather than by a full path. On POSIX a Folder owns an open
 * descriptor of the folder and passes it to the *at calls; on Windows it keeps the native path and
 * joins entry names onto it. Three atomics are shared by every Folder: a test step check that can
 * refuse a rename, remove or sync before it happens, case folding of names, and which no-replace
 * rename the code may use. Every operation returns 0 or an errno value.
 */
#include "util/filesafety/Folder.h"

#include "util/NativePath.h"
#include "util/filesafety/FileFault.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <filesystem>
#include <io.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <windows.h>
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
// folderOf and fileNameOf split only at this character, so they expect a path already passed
// through nativePath.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Null lets every step go on; a test's check is read once per step, so setting it from another
// thread is seen by the next step.
std::atomic<StepCheck> stepCheck{nullptr};
std::atomic<bool> caseFolding{false};
// A value other than system skips renameat2; none also skips the hard-link way, so
// renameOntoMissing returns ENOTSUP.
std::atomic<NoReplaceRename> noReplaceRename{NoReplaceRename::system};

// With folding on, every name a Folder hands the system is lowercased byte by byte, so "Patch.KQV"
// and "patch.kqv" reach one entry; the unsigned char cast keeps bytes above 127 from reaching
// tolower as negative values.
std::string given(const std::string& name)
{
    if (!caseFolding.load())
        return name;
    std::string folded = name;
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// What a test's check says of a step: 0 to go on.
int checked(FileStep step, const std::string& name, const std::string& to = {})
{
    // A step with no second name passes the check an empty string.
    const StepCheck check = stepCheck.load();
    return check != nullptr ? check(step, name.c_str(), to.c_str()) : 0;
}

// errno after a failed call, never 0.
int lastError()
{
    // A call that fails without setting errno would otherwise read as success; EIO stands in for
    // the missing reason.
    return errno != 0 ? errno : EIO;
}

} // namespace

// The error a refused entry gets by kind: a folder gives EISDIR, a link ELOOP, a FIFO, device or
// socket kNotRegularFileError; only a regular file gives 0.
int entryKindError(EntryKind kind)
{
    switch (kind) {
    case EntryKind::file: return 0;
    case EntryKind::missing: return ENOENT;
    case EntryKind::folder: return EISDIR;
    case EntryKind::link: return ELOOP;
    case EntryKind::other: break;
    }
    return kNotRegularFileError;
}

// One name within a folder: "a.txt" passes; "", ".", "..", "sub/a", "a\b" and names holding a NUL
// fail, with both separators refused on every platform.
bool isPlainEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos
           && name.find('\0') == std::string::npos;
}

// An empty list is false, so at least one name is required.
bool allPlainNames(const std::vector<std::string>& parts)
{
    for (const auto& part : parts)
        if (!isPlainEntryName(part))
            return false;
    return !parts.empty();
}

// Splits at the last separator only: "a/b/c" gives "a/b", "/a" gives "/" and "c" gives "", which
// callers such as folderNamed read as ".".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparator);
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? std::string(1, kSeparator) : path.substr(0, slash);
}

// "a/b/c" gives "c"; a path ending in a separator gives "".
std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setStepCheckForTests(StepCheck check)
{
    stepCheck = check;
}

void setCaseFoldingForTests(bool on)
{
    caseFolding = on;
}

void setNoReplaceRenameForTests(NoReplaceRename available)
{
    noReplaceRename = available;
}

// Builds on move assignment, which takes the source's descriptor away so that only one Folder
// closes it.
Folder::Folder(Folder&& other) noexcept
{
    *this = std::move(other);
}

#ifndef _WIN32

namespace {

// Device and inode together, so two files on different file systems with the same inode number
// differ.
FileIdentity identityOf(const struct stat& info)
{
    return {uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

} // namespace

// Takes ownership of the descriptor; a negative one sets EBADF, while a failed fstat leaves the
// identity and error as they were.
Folder::Folder(int descriptor) : fd(descriptor)
{
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0)
        id = identityOf(info);
    else if (fd < 0)
        error = EBADF;
}

Folder::~Folder()
{
    if (fd >= 0)
        ::close(fd);
}

// Closes what this Folder held before taking the other's; setting other.fd to -1 keeps the
// destructor from closing it twice.
Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        id = other.id;
        error = other.error;
        other.fd = -1;
    }
    return *this;
}

// An empty path opens the current folder. When reading the folder is refused, an O_PATH descriptor
// still anchors the *at calls; the open's error is taken before the constructor runs and replaces
// the EBADF it sets.
Folder Folder::open(const std::string& path)
{
    const std::string native = nativePath(path.c_str());
    const char* where = native.empty() ? "." : native.c_str();
    int descriptor = ::open(where, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
#ifdef O_PATH
    if (descriptor < 0 && errno == EACCES)
        descriptor = ::open(where, O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    const int openError = descriptor < 0 ? lastError() : 0;
    Folder folder(descriptor);
    folder.error = openError;
    return folder;
}

// O_NOFOLLOW makes a link standing at the name fail instead of leading elsewhere; a name that is
// not plain gives EINVAL with no descriptor.
Folder Folder::child(const std::string& name) const
{
    if (!isPlainEntryName(name)) {
        Folder none;
        none.error = EINVAL;
        return none;
    }
    int descriptor = ::openat(fd, given(name).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
#ifdef O_PATH
    if (descriptor < 0 && errno == EACCES)
        descriptor = ::openat(fd, given(name).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#endif
    const int openError = descriptor < 0 ? lastError() : 0;
    Folder folder(descriptor);
    folder.error = openError;
    return folder;
}

// The copy has its own descriptor, closed on exec, and lives and closes independently of this one.
Folder Folder::duplicate() const
{
    const int descriptor = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    const int openError = descriptor < 0 ? (fd < 0 ? EBADF : lastError()) : 0;
    Folder folder(descriptor);
    folder.error = openError;
    return folder;
}

bool Folder::isOpen() const
{
    return fd >= 0;
}

// A missing entry, or a path part that is not a folder, returns 0 with out still reset, which
// callers read as missing. Mode keeps the permission and setuid, setgid and sticky bits;
// statusChange is in nanoseconds, e.g. 2 s and 5 ns give 2000000005.
int Folder::status(const std::string& name, EntryStatus& out, bool followLink) const
{
    out = {};
    struct stat info {};
    if (::fstatat(fd, given(name).c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : lastError();
    out.kind = S_ISREG(info.st_mode)   ? EntryKind::file
               : S_ISLNK(info.st_mode) ? EntryKind::link
               : S_ISDIR(info.st_mode) ? EntryKind::folder
                                       : EntryKind::other;
    out.identity = identityOf(info);
    out.size = uint64_t(info.st_size);
    out.mode = uint32_t(info.st_mode & 07777);
    out.owner = uint32_t(info.st_uid);
    out.group = uint32_t(info.st_gid);
    out.statusChange = int64_t(info.st_ctim.tv_sec) * 1000000000 + int64_t(info.st_ctim.tv_nsec);
    return 0;
}

// O_EXCL fails with EEXIST on any taken name, and O_NOFOLLOW also refuses a link in its place;
// 0666 is then narrowed by the umask.
int Folder::createExclusive(const std::string& name, int& file) const
{
    file = ::openat(fd, given(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
    return file >= 0 ? 0 : lastError();
}

// O_NONBLOCK keeps opening a FIFO from waiting for a writer. The fstat on the opened file refuses
// anything that is not regular, or not the file whose identity the caller checked before, so an
// entry swapped between status and open is caught.
int Folder::openRegular(const std::string& name, const FileIdentity& expected, bool followLink, int& file) const
{
    file = ::openat(fd, given(name).c_str(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (file < 0)
        return lastError();
    struct stat opened {};
    if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) || identityOf(opened) != expected) {
        ::close(file);
        file = -1;
        return kNotRegularFileError;
    }
    // Reads may block again now: it is a regular file.
    ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
    return 0;
}

int Folder::rename(const std::string& from, const std::string& to) const
{
    if (const int refused = checked(FileStep::rename, from, to))
        return refused;
    return ::renameat(fd, given(from).c_str(), fd, given(to).c_str()) == 0 ? 0 : lastError();
}

// Tries renameat2 with no-replace first; EINVAL or ENOSYS (kernel or file system without it) falls
// through to the hard link, any other failure such as EEXIST is returned. Link failures that mean
// the file system cannot link give ENOTSUP.
int Folder::renameOntoMissing(const std::string& from, const std::string& to) const
{
    if (const int refused = checked(FileStep::rename, from, to))
        return refused;
    const std::string source = given(from), target = given(to);
    const NoReplaceRename available = noReplaceRename.load();
#ifdef SYS_renameat2
    if (available == NoReplaceRename::system) {
        constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
        if (::syscall(SYS_renameat2, fd, source.c_str(), fd, target.c_str(), kNoReplace) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return lastError();
    }
#endif
    // A second name made by a hard link fails when it is taken; then the
    // first name goes, a step of its own. Should this stop between the
    // two, both names are one file, which recovery tells by its identity.
    if (available != NoReplaceRename::none) {
        if (::linkat(fd, source.c_str(), fd, target.c_str(), 0) == 0) {
            // The file is in place; a first name that cannot go stays a
            // second name of it, which the next recovery removes.
            if (checked(FileStep::remove, from) == 0)
                ::unlinkat(fd, source.c_str(), 0);
            return 0;
        }
        if (errno == EEXIST)
            return EEXIST;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK && errno != ENOSYS)
            return lastError();
    }
    return ENOTSUP;
}

int Folder::remove(const std::string& name) const
{
    if (const int refused = checked(FileStep::remove, name))
        return refused;
    return ::unlinkat(fd, given(name).c_str(), 0) == 0 ? 0 : lastError();
}

// readlinkat truncates silently, so a target that fills the whole buffer is reported as
// ENAMETOOLONG instead of being returned cut short.
int Folder::readLink(const std::string& name, std::string& target) const
{
    char text[4096];
    const ssize_t n = ::readlinkat(fd, given(name).c_str(), text, sizeof text);
    if (n < 0)
        return lastError();
    if (size_t(n) >= sizeof text)
        return ENAMETOOLONG;
    target.assign(text, size_t(n));
    return 0;
}

// readdir returns null both at the end and on failure; errno is zeroed first so only a failure
// leaves it set. closedir also closes the descriptor fdopendir took over.
int Folder::names(std::vector<std::string>& found) const
{
    found.clear();
    // The listing needs a descriptor of its own: it reads from where it is.
    const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return lastError();
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        const int failed = lastError();
        ::close(listing);
        return failed;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(name);
    }
    const int failed = errno;
    ::closedir(dir);
    return failed;
}

int Folder::sync() const
{
    if (const int refused = checked(FileStep::sync, "."))
        return refused;
    if (fd < 0)
        return EBADF;
    // A folder open for its path alone cannot be synced; one that the
    // system cannot sync (EINVAL) keeps its entries as it can.
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EBADF)
        return 0;
    return lastError();
}

// Partial writes are continued and EINTR retried; a write of 0 bytes becomes EIO so the loop
// cannot spin. The step check comes after the bytes are written, letting a test fail only the
// sync.
int writeAllAndSync(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? EIO : lastError();
        done += size_t(n);
    }
    if (const int refused = checked(FileStep::sync, "(file)"))
        return refused;
    return ::fsync(fd) == 0 ? 0 : lastError();
}

void closeFile(int fd)
{
    ::close(fd);
}

#else // Windows: the folder is held by its path.

namespace fs = std::filesystem;

namespace {

fs::path entryPath(const std::string& folder, const std::string& name)
{
    return fs::u8path(folder.empty() ? given(name) : folder + kSeparator + given(name));
}

int errorOf(const std::error_code& code)
{
    return code ? (code.value() != 0 ? code.value() : EIO) : 0;
}

} // namespace

Folder::Folder(int) {}

Folder::~Folder() = default;

Folder& Folder::operator=(Folder&& other) noexcept
{
    where = std::move(other.where);
    id = other.id;
    error = other.error;
    opened = other.opened;
    other.opened = false;
    return *this;
}

// The identity is a hash of the absolute path with device 0, so two spellings that resolve to one
// absolute path match; a path that is not a folder gets ENOENT.
Folder Folder::open(const std::string& path)
{
    Folder folder;
    folder.where = nativePath(path.c_str());
    std::error_code code;
    folder.opened = fs::is_directory(fs::u8path(folder.where.empty() ? "." : folder.where), code);
    if (!folder.opened)
        folder.error = ENOENT;
    // One folder, one identity: its full path stands for it.
    const auto full = fs::absolute(fs::u8path(folder.where.empty() ? "." : folder.where), code).u8string();
    folder.id = {0, uint64_t(std::hash<std::string>{}(full))};
    return folder;
}

Folder Folder::child(const std::string& name) const
{
    if (!isPlainEntryName(name))
        return {};
    return open(where.empty() ? name : where + kSeparator + name);
}

Folder Folder::duplicate() const
{
    return open(where);
}

bool Folder::isOpen() const
{
    return opened;
}

// Mode is always reported as 0666 and owner and group stay reset; the identity is the hash of the
// entry's absolute path.
int Folder::status(const std::string& name, EntryStatus& out, bool followLink) const
{
    out = {};
    std::error_code code;
    const fs::path path = entryPath(where, name);
    const fs::file_status s = followLink ? fs::status(path, code) : fs::symlink_status(path, code);
    if (!fs::exists(s))
        return 0;
    out.kind = fs::is_regular_file(s)   ? EntryKind::file
               : fs::is_symlink(s)      ? EntryKind::link
               : fs::is_directory(s)    ? EntryKind::folder
                                        : EntryKind::other;
    if (out.kind == EntryKind::file)
        out.size = uint64_t(fs::file_size(path, code));
    out.identity = {0, uint64_t(std::hash<std::string>{}(fs::absolute(path, code).u8string()))};
    out.mode = 0666;
    return 0;
}

int Folder::createExclusive(const std::string& name, int& file) const
{
    file = _wopen(entryPath(where, name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    return file >= 0 ? 0 : lastError();
}

// The expected identity and followLink are not used here: the entry is checked as a regular file
// through its followed status, then opened in binary mode.
int Folder::openRegular(const std::string& name, const FileIdentity&, bool, int& file) const
{
    EntryStatus now;
    if (status(name, now, true) != 0 || now.kind != EntryKind::file)
        return kNotRegularFileError;
    file = _wopen(entryPath(where, name).c_str(), _O_RDONLY | _O_BINARY);
    return file >= 0 ? 0 : lastError();
}

int Folder::rename(const std::string& from, const std::string& to) const
{
    if (const int refused = checked(FileStep::rename, from, to))
        return refused;
    std::error_code code;
    fs::rename(entryPath(where, from), entryPath(where, to), code);
    return errorOf(code);
}

// Any failure other than a taken name becomes EIO.
int Folder::renameOntoMissing(const std::string& from, const std::string& to) const
{
    if (const int refused = checked(FileStep::rename, from, to))
        return refused;
    // MoveFileExW without MOVEFILE_REPLACE_EXISTING fails on a taken name.
    if (::MoveFileExW(entryPath(where, from).c_str(), entryPath(where, to).c_str(), 0))
        return 0;
    return ::GetLastError() == ERROR_ALREADY_EXISTS || ::GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EIO;
}

// fs::remove returns false with no error when nothing is at the name, reported as ENOENT.
int Folder::remove(const std::string& name) const
{
    if (const int refused = checked(FileStep::remove, name))
        return refused;
    std::error_code code;
    return fs::remove(entryPath(where, name), code) ? 0 : (code ? errorOf(code) : ENOENT);
}

int Folder::readLink(const std::string& name, std::string& target) const
{
    std::error_code code;
    target = fs::read_symlink(entryPath(where, name), code).u8string();
    return errorOf(code);
}

int Folder::names(std::vector<std::string>& found) const
{
    found.clear();
    std::error_code code;
    for (fs::directory_iterator it(fs::u8path(where.empty() ? "." : where), code), end; !code && it != end;
         it.increment(code))
        found.push_back(it->path().filename().u8string());
    return errorOf(code);
}

// Only the test's step check runs; no flush of the folder is made.
int Folder::sync() const
{
    return checked(FileStep::sync, ".");
}

// One _write must take all the bytes; _commit then flushes the file to the disk.
int writeAllAndSync(int fd, const std::string& text)
{
    if (_write(fd, text.data(), unsigned(text.size())) != int(text.size()))
        return lastError();
    if (const int refused = checked(FileStep::sync, "(file)"))
        return refused;
    return _commit(fd) == 0 ? 0 : lastError();
}

void closeFile(int fd)
{
    _close(fd);
}

#endif

} // namespace kqv
