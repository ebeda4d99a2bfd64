#include "util/filesafety/FileBelowFolder.h"

#include "util/NativePath.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

bool isPlainName(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos
           && part.find('\0') == std::string::npos;
}

bool allPlainNames(const std::vector<std::string>& parts)
{
    for (const auto& part : parts)
        if (!isPlainName(part))
            return false;
    return !parts.empty();
}

// True when `path` names something inside `folder` (both real paths).
template <typename String, typename Char>
bool liesBelow(const String& path, const String& folder, Char separator)
{
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // The folder "/" ends with its separator; any other is followed by one.
    return folder.back() == separator || path[folder.size()] == separator;
}

#ifndef _WIN32
// The real path of `path`, or "" (errno set) when it cannot be resolved.
std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}
#endif

} // namespace

const char* describeFileBelowStatus(FileBelowStatus status)
{
    switch (status) {
    case FileBelowStatus::opened:
        return "opened";
    case FileBelowStatus::missing:
        return "missing";
    case FileBelowStatus::outside:
        return "outside the data folder";
    case FileBelowStatus::notRegular:
        return "not a regular file";
    case FileBelowStatus::tooLarge:
        return "too large";
    case FileBelowStatus::unreadable:
        return "cannot be read";
    }
    return "cannot be read";
}

#ifndef _WIN32

FileBelowFolder::FileBelowFolder(const std::string& folder, const std::vector<std::string>& parts)
{
    if (folder.empty() || parts.empty())
        return;
    if (!allPlainNames(parts)) {
        state = FileBelowStatus::outside;
        return;
    }
    const std::string base = realPath(nativePath(folder.c_str()));
    if (base.empty())
        return;
    std::string path = base;
    for (const auto& part : parts)
        path += (path.back() == '/' ? "" : "/") + part;

    // Resolving never opens anything, so a FIFO on the way cannot block it.
    const std::string real = realPath(path);
    if (real.empty()) {
        struct stat any {};
        state = ::lstat(path.c_str(), &any) != 0 && (errno == ENOENT || errno == ENOTDIR) ? FileBelowStatus::missing
                                                                                        : FileBelowStatus::unreadable;
        return;
    }
    if (!liesBelow(real, base, '/')) {
        state = FileBelowStatus::outside;
        return;
    }
    struct stat before {};
    if (::lstat(real.c_str(), &before) != 0) {
        state = FileBelowStatus::unreadable;
        return;
    }
    if (!S_ISREG(before.st_mode)) {
        state = FileBelowStatus::notRegular;
        return;
    }
    // Should the name have changed since (a pipe or a link put in its
    // place), the open neither blocks nor follows it, and the identity
    // check below refuses whatever was opened.
    descriptor = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (descriptor < 0 || ::fstat(descriptor, &opened) != 0) {
        state = FileBelowStatus::unreadable;
        return;
    }
    if (!S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) {
        state = FileBelowStatus::notRegular;
        return;
    }
    id = {uint64_t(opened.st_dev), uint64_t(opened.st_ino)};
    bytes = uint64_t(opened.st_size);
    state = FileBelowStatus::opened;
}

FileBelowFolder::~FileBelowFolder()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

long FileBelowFolder::readSome(char* into, size_t count)
{
    for (;;) {
        const ssize_t n = ::read(descriptor, into, count);
        if (n >= 0 || errno != EINTR)
            return long(n);
    }
}

#else

FileBelowFolder::FileBelowFolder(const std::string& folder, const std::vector<std::string>& parts)
{
    namespace fs = std::filesystem;
    if (folder.empty() || parts.empty())
        return;
    if (!allPlainNames(parts)) {
        state = FileBelowStatus::outside;
        return;
    }
    std::error_code error;
    const fs::path base = fs::canonical(fs::u8path(nativePath(folder.c_str())), error);
    if (error)
        return;
    fs::path path = base;
    for (const auto& part : parts)
        path /= fs::u8path(part);
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    const fs::path real = fs::canonical(path, error);
    if (error) {
        state = FileBelowStatus::unreadable;
        return;
    }
    if (!liesBelow(real.native(), base.native(), L'\\')) {
        state = FileBelowStatus::outside;
        return;
    }
    if (!fs::is_regular_file(fs::symlink_status(real, error))) {
        state = FileBelowStatus::notRegular;
        return;
    }
    std::FILE* opened = ::_wfopen(real.c_str(), L"rb");
    file = opened;
    BY_HANDLE_FILE_INFORMATION info{};
    if (opened == nullptr
        || !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(opened))), &info)) {
        state = FileBelowStatus::unreadable;
        return;
    }
    id = {uint64_t(info.dwVolumeSerialNumber), uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    bytes = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    state = FileBelowStatus::opened;
}

FileBelowFolder::~FileBelowFolder()
{
    if (file != nullptr)
        std::fclose(static_cast<std::FILE*>(file));
}

long FileBelowFolder::readSome(char* into, size_t count)
{
    auto* stream = static_cast<std::FILE*>(file);
    const size_t n = std::fread(into, 1, count, stream);
    return std::ferror(stream) != 0 ? -1 : long(n);
}

#endif

FileBelowStatus FileBelowFolder::readAll(size_t limit, std::string& content)
{
    content.clear();
    if (state != FileBelowStatus::opened)
        return state;
    if (bytes > limit)
        return FileBelowStatus::tooLarge;
    // One byte more than the limit tells a file that grew past it.
    content.resize(size_t(bytes) + 1);
    size_t got = 0;
    while (got <= limit) {
        if (got == content.size())
            content.resize(std::min(limit + 1, content.size() * 2));
        const long n = readSome(&content[got], content.size() - got);
        if (n < 0) {
            content.clear();
            return FileBelowStatus::unreadable;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    if (got > limit) {
        content.clear();
        return FileBelowStatus::tooLarge;
    }
    content.resize(got);
    return FileBelowStatus::opened;
}

FileBelowStatus readFileBelowFolder(const std::string& folder, const std::vector<std::string>& parts, size_t limit,
                                    std::string& content)
{
    FileBelowFolder file(folder, parts);
    return file.readAll(limit, content);
}

} // namespace kqv
