#pragma once
// Reading a file that must lie below a folder, such as the skins, pictures
// and settings users put in the data folder and share with others. Such a
// folder may hold links, pipes and devices (archives carry links), and
// another process may rename its entries while they are read, so a file is
// read only when
//   - it is reached from a descriptor of the folder, one name at a time,
//     never by walking a path string again: the kernel resolves the names
//     beneath the folder (openat2 with RESOLVE_BENEATH) where it can, else
//     each folder on the way is opened by hand without following a link.
//     A link met on the way is followed only while it stays below the
//     folder: a link that stays inside the folder is fine, one that leads
//     out of it (to another file on the disk, to /dev/zero) is refused, and
//     a folder swapped for such a link while the file is looked up leads
//     nowhere outside either. A link's target may pass above the folder
//     only on the folder's own real path, straight back into it (an
//     absolute link to a file inside, "../<the folder's name>/..."); no
//     folder outside is ever opened;
//   - it is a regular file: a FIFO, device, socket or folder is refused from
//     its status in its folder, before it is opened, so that no open can
//     block and no byte is read from it; the file is then opened without
//     blocking and without following a link, and refused unless it is still
//     that file;
//   - it holds at most the reader's limit of bytes.
// One file has one identity (device and inode) under all its names, so that
// a reader can tell that two names lead to the same file.

#include "util/filesafety/Folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

enum class FileBelowStatus {
    opened,     // a regular file below the folder, open for reading
    missing,    // no file of that name (or no folder)
    outside,    // it lies outside the folder, or a link on the way leads out of it
    notRegular, // a FIFO, device, socket or folder
    tooLarge,   // more bytes than the reader's limit
    unreadable, // any other failure: a dangling or looping link, no permission, a read error
};

// A short reason for a status line: "outside the data folder", ...
const char* describeFileBelowStatus(FileBelowStatus status);

// One file below a folder, opened at construction and closed at
// destruction. `folder` is a UTF-8 path (either separator); `parts` are the
// names of the folders below it and of the file, none of them empty, ".",
// ".." or holding a separator (such a name is refused as outside).
class FileBelowFolder {
public:
    FileBelowFolder(const std::string& folder, const std::vector<std::string>& parts);
    ~FileBelowFolder();
    FileBelowFolder(const FileBelowFolder&) = delete;
    FileBelowFolder& operator=(const FileBelowFolder&) = delete;

    FileBelowStatus status() const { return state; }
    bool isOpen() const { return state == FileBelowStatus::opened; }
    // The file's identity and size when it is open.
    const FileIdentity& identity() const { return id; }
    uint64_t size() const { return bytes; }

    // Reads the whole file into `content` when it holds at most `limit`
    // bytes (also when it grew since it was opened); `content` is empty
    // otherwise. Returns `opened` when it was read, else why not.
    FileBelowStatus readAll(size_t limit, std::string& content);

private:
    FileBelowStatus state = FileBelowStatus::missing;
    FileIdentity id;
    uint64_t bytes = 0;
#ifdef _WIN32
    void* file = nullptr; // FILE*
#else
    int descriptor = -1;
#endif
};

// The whole of one file below a folder, at most `limit` bytes; `opened` when
// it was read.
FileBelowStatus readFileBelowFolder(const std::string& folder, const std::vector<std::string>& parts, size_t limit,
                                    std::string& content);

// The folder that holds the final entry of `parts`, opened beneath `folder`
// by descriptor as above (links on the way followed only while they stay
// beneath), and that entry's name in it; when the final entry is itself a
// link that stays beneath, it is followed too, so `name` is never a link
// that leads elsewhere. `opened` on success (the entry itself need not
// exist, and may be of any type), else why not: `outside` also when the
// entry is the folder itself or lies above it. Where there are no folder
// descriptors (Windows), always `unreadable`.
FileBelowStatus openParentBelowFolder(const std::string& folder, const std::vector<std::string>& parts,
                                      Folder& parent, std::string& name);

// For tests: while `walk` is true, names are resolved by the walk by hand
// even where the kernel could resolve them beneath the folder itself.
void forceWalkBelowFolder(bool walk);
// Whether names are resolved by the kernel: it can (openat2) and the walk
// is not forced.
bool kernelResolvesBelowFolder();

} // namespace kqv
