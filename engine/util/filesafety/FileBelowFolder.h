#pragma once
// Reading a file that must lie below a folder, such as the skins, pictures
// and settings users put in the data folder and share with others. Such a
// folder may hold links, pipes and devices (archives carry links), and
// another process may rename its entries while they are read, so a file is
// read only when
//   - it is found below the folder's descriptor, one name at a time, by the
//     lookups of one load (FolderTree: links followed only while they stay
//     below the folder, each folder opened once, the work bounded);
//   - it is a regular file: a FIFO, device, socket or folder is refused from
//     its status in its folder, before it is opened, so that no open can
//     block and no byte is read from it; the file is then opened without
//     blocking and without following a link, and refused unless it is still
//     that file;
//   - it holds at most the reader's limit of bytes.
// One file has one identity (device and inode) under all its names, so that
// a reader can tell that two names lead to the same file.

#include "util/filesafety/FolderTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

// One file below a folder, opened at construction and closed at
// destruction; `parts` as FolderTree::find takes them.
class FileBelowFolder {
public:
    FileBelowFolder(FolderTree& folder, const std::vector<std::string>& parts);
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
FileBelowStatus readFileBelowFolder(FolderTree& folder, const std::vector<std::string>& parts, size_t limit,
                                    std::string& content);

// The folder that holds the final entry of `parts` (a descriptor of its
// own) and that entry's name in it, as FolderTree::find finds them: when
// the final entry is itself a link that stays beneath, it is followed too,
// so `name` is never a link that leads elsewhere. `opened` on success (the
// entry itself need not exist, and may be of any type), else why not.
// Where there are no folder descriptors (Windows), always `unreadable`.
FileBelowStatus openParentBelowFolder(FolderTree& folder, const std::vector<std::string>& parts, Folder& parent,
                                      std::string& name);

} // namespace kqv
