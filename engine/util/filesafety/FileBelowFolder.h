#pragma once
// Reading a file that must lie below a folder, such as the skins, pictures
// and settings users put in the data folder and share with others. Such a
// folder may hold links, pipes and devices (archives carry links), so a file
// is read only when
//   - its real path (every link followed) lies below the folder's real path:
//     a link that stays inside the folder is fine, one that leads out of it
//     (to another file on the disk, to /dev/zero) is refused;
//   - it is a regular file: a FIFO, device, socket or folder is refused from
//     its status alone, before it is opened, so that no open can block and
//     no byte is read from it; the file is then opened without blocking and
//     without following a link, and refused unless it is still that file;
//   - it holds at most the reader's limit of bytes.
// One file has one identity (device and inode) under all its names, so that
// a reader can tell that two names lead to the same file.

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator<(const FileIdentity& o) const { return device != o.device ? device < o.device : inode < o.inode; }
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
};

enum class FileBelowStatus {
    opened,     // a regular file below the folder, open for reading
    missing,    // no file of that name (or no folder)
    outside,    // its real path lies outside the folder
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
    // Up to count bytes at the read position; 0 at the end, -1 on an error.
    long readSome(char* into, size_t count);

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

} // namespace kqv
