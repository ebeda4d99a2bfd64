/*
 * Opens and reads one regular file found below a folder. On POSIX, FolderTree::find resolves the
 * parts, the entry's kind is checked before any open, and the parent folder opens it by name,
 * refusing anything that is no longer the identity found. On Windows the folder and file paths are
 * made canonical and the file must lie under the folder by prefix. The state stays `missing` until
 * a step sets it; readAll then reads through the open descriptor, and openParentBelowFolder
 * instead hands out the folder that holds the entry.
 */
#include "util/filesafety/FileBelowFolder.h"

#include "util/NativePath.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/RegularFile.h"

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
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kqv {

#ifdef _WIN32
namespace {

// True when `path` names something inside `folder` (both real paths).
bool liesBelow(const std::wstring& path, const std::wstring& folder)
{
    // "C:\Data" against "C:\Database\x" fails, since the character after the prefix is 'b'; a path
    // equal to the folder is not below it.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // A drive's root ends with its separator; any other folder is followed by one.
    return folder.back() == L'\\' || path[folder.size()] == L'\\';
}

} // namespace
#endif

#ifndef _WIN32

FileBelowFolder::FileBelowFolder(FolderTree& folder, const std::vector<std::string>& parts)
{
    const FolderTree::Entry found = folder.find(parts);
    // Failures of the lookup itself, such as leaving the folder, pass through unchanged.
    if (found.status != FileBelowStatus::opened) {
        state = found.status;
        return;
    }
    if (found.entry.kind == EntryKind::missing) {
        // A missing entry reached through a final link is reported unreadable rather than missing.
        state = found.throughFinalLink ? FileBelowStatus::unreadable : FileBelowStatus::missing;
        return;
    }
    if (found.entry.kind != EntryKind::file) {
        state = FileBelowStatus::notRegular;
        return;
    }
    // Should the entry have changed since (a pipe or a link put in its
    // place), the open neither blocks nor follows it, and refuses whatever
    // is no longer that file.
    const int error = found.parent->openRegular(found.name, found.entry.identity, false, descriptor);
    struct stat opened {};
    // Only a not-regular error maps to notRegular; any other error, or a failed fstat, means
    // unreadable, and an opened descriptor is still closed by the destructor.
    if (error != 0 || ::fstat(descriptor, &opened) != 0) {
        state = error == kNotRegularFileError ? FileBelowStatus::notRegular : FileBelowStatus::unreadable;
        return;
    }
    id = found.entry.identity;
    // The size at open time; readAll enforces its limit separately.
    bytes = uint64_t(opened.st_size);
    state = FileBelowStatus::opened;
}

FileBelowFolder::~FileBelowFolder()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

FileBelowStatus openParentBelowFolder(FolderTree& folder, const std::vector<std::string>& parts, Folder& parent,
                                      std::string& name)
{
    // Outputs are reset first, so on any failure `parent` is closed and `name` is empty.
    parent = Folder();
    name.clear();
    const FolderTree::Entry found = folder.find(parts);
    if (found.status != FileBelowStatus::opened)
        return found.status;
    // A duplicate gives the caller a descriptor of its own.
    parent = found.parent->duplicate();
    if (!parent.isOpen())
        return FileBelowStatus::unreadable;
    name = found.name;
    return FileBelowStatus::opened;
}

#else

FileBelowFolder::FileBelowFolder(FolderTree& folder, const std::vector<std::string>& parts)
{
    namespace fs = std::filesystem;
    // A closed folder or no parts leaves the state `missing`.
    if (!folder.isOpen() || parts.empty())
        return;
    if (!allPlainNames(parts)) {
        state = FileBelowStatus::outside;
        return;
    }
    std::error_code error;
    const fs::path base = fs::canonical(fs::u8path(nativePath(folder.path().c_str())), error);
    if (error)
        return;
    fs::path path = base;
    for (const auto& part : parts)
        path /= fs::u8path(part);
    // symlink_status lets a dangling link count as present, so canonical then fails and the state
    // becomes unreadable rather than missing.
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    const fs::path real = fs::canonical(path, error);
    if (error) {
        state = FileBelowStatus::unreadable;
        return;
    }
    if (!liesBelow(real.native(), base.native())) {
        state = FileBelowStatus::outside;
        return;
    }
    // The path is already resolved, so this sees the final target's type.
    if (!fs::is_regular_file(fs::symlink_status(real, error))) {
        state = FileBelowStatus::notRegular;
        return;
    }
    std::FILE* opened = ::_wfopen(real.c_str(), L"rb");
    file = opened;
    BY_HANDLE_FILE_INFORMATION info{};
    // When the handle query fails, `file` is already set, so the destructor still closes it.
    if (opened == nullptr
        || !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(opened))), &info)) {
        state = FileBelowStatus::unreadable;
        return;
    }
    // The identity is the volume serial plus the 64-bit file index joined from its halves.
    id = {uint64_t(info.dwVolumeSerialNumber), uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    bytes = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    state = FileBelowStatus::opened;
}

FileBelowFolder::~FileBelowFolder()
{
    if (file != nullptr)
        std::fclose(static_cast<std::FILE*>(file));
}

FileBelowStatus openParentBelowFolder(FolderTree&, const std::vector<std::string>&, Folder& parent,
                                      std::string& name)
{
    // No folder descriptors to hand out.
    parent = Folder();
    name.clear();
    return FileBelowStatus::unreadable;
}

#endif

FileBelowStatus FileBelowFolder::readAll(size_t limit, std::string& content)
{
    content.clear();
    // A file that never opened returns its construction status, with `content` empty.
    if (state != FileBelowStatus::opened)
        return state;
#ifdef _WIN32
    const int fd = ::_fileno(static_cast<std::FILE*>(file));
#else
    const int fd = descriptor;
#endif
    // readWhole gives 0 on success and EFBIG when the file exceeds the limit.
    switch (readWhole(fd, limit, content)) {
    case 0: return FileBelowStatus::opened;
    case EFBIG: return FileBelowStatus::tooLarge;
    default: return FileBelowStatus::unreadable;
    }
}

FileBelowStatus readFileBelowFolder(FolderTree& folder, const std::vector<std::string>& parts, size_t limit,
                                    std::string& content)
{
    FileBelowFolder file(folder, parts);
    return file.readAll(limit, content);
}

} // namespace kqv
