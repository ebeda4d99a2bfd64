#pragma once
// A folder held open by its descriptor, whose entries are then reached by
// name relative to it (the *at calls on POSIX): what is done in one folder
// stays in that folder, however its path changes meanwhile, and a name
// never walks a path again. Every step of a file replacement, of the
// reading of a set of files and of the lookups below the data folder goes
// through here.
//
// Names are single entries of the folder: no separator, never "." or "..".
// Each call returns 0 when it was done, else the error (an errno value) it
// met: a failure is a value of the call, never left behind in errno for
// someone to read later.

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

// One file under all its names: its device and inode.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator<(const FileIdentity& o) const { return device != o.device ? device < o.device : inode < o.inode; }
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// What an entry is, its link not followed (a link is a link).
enum class EntryKind { missing, file, link, folder, other };

struct EntryStatus {
    EntryKind kind = EntryKind::missing;
    FileIdentity identity;
    uint64_t size = 0;
    uint32_t mode = 0; // permission bits
    uint32_t owner = 0, group = 0;
    // When its status last changed (ctime, in nanoseconds): with the
    // identity, tells that an entry is still the very file that was looked
    // at, should its inode have been reused meanwhile. Never an age.
    int64_t statusChange = 0;
};

// The error of an entry where a regular file is wanted, one answer for
// every caller: 0 for a file, ENOENT when it is missing, EISDIR for a
// folder, ELOOP for a link (where links are not followed),
// kNotRegularFileError (FileFault.h) for a FIFO, device or socket.
int entryKindError(EntryKind kind);

class Folder {
public:
    Folder() = default;
    // Takes over a descriptor of a folder (a negative one is no folder).
    explicit Folder(int descriptor);
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The folder a UTF-8 path names (either separator; "" is the working
    // folder). Links in the path are followed: the user chose it. When it
    // cannot be opened, openError() tells why.
    static Folder open(const std::string& path);
    // The folder `name` in this one, its link not followed: open for
    // reading where it may be read (so that it can be listed and synced),
    // else for its path alone (a folder that may be searched but not
    // listed). Not open, openError() telling why (ELOOP or ENOTDIR for a
    // link), when it is no folder.
    Folder child(const std::string& name) const;
    // A second descriptor of the same folder.
    Folder duplicate() const;

    bool isOpen() const;
    int openError() const { return error; }
    // The folder's own identity: two paths that lead to one folder give one.
    const FileIdentity& identity() const { return id; }
#ifndef _WIN32
    int descriptor() const { return fd; }
#endif

    // The entry's status; a missing entry is kind `missing`, not an error.
    // `followLink` reads the file a link leads to instead.
    int status(const std::string& name, EntryStatus& out, bool followLink = false) const;
    // A new file that nobody else may have had (O_EXCL), mode 0666 less the
    // umask, open for writing into `fd` (EEXIST: the name is taken).
    int createExclusive(const std::string& name, int& fd) const;
    // An existing file, open for reading without blocking (a FIFO or a
    // device answers at once) into `fd`, checked to be the regular file
    // `expected` (kNotRegularFileError when it is not: something was put in
    // its place). With `followLink` false a link is refused (ELOOP).
    int openRegular(const std::string& name, const FileIdentity& expected, bool followLink, int& fd) const;
    // Renames within this folder, replacing `to` when it exists.
    int rename(const std::string& from, const std::string& to) const;
    // Renames within this folder only onto a name that is missing, in one
    // step that fails (EEXIST) when `to` exists, however it came to exist:
    // renameat2's RENAME_NOREPLACE, else a hard link to the new name and the
    // removal of the old one. ENOTSUP when the file system can do neither;
    // never a look followed by a rename (FolderLock.h allows that only to
    // whoever holds the folder's lock).
    int renameOntoMissing(const std::string& from, const std::string& to) const;
    int remove(const std::string& name) const;
    int readLink(const std::string& name, std::string& target) const;
    // The names of its entries ("." and ".." left out).
    int names(std::vector<std::string>& found) const;
    // Makes its entries reach the disk.
    int sync() const;

private:
    FileIdentity id;
    int error = 0;
#ifndef _WIN32
    int fd = -1;
#else
    std::string where;
    bool opened = false;
#endif
};

// Writes all of `text` to a descriptor from createExclusive and syncs it to
// the disk; 0 or the error.
int writeAllAndSync(int fd, const std::string& text);
void closeFile(int fd);

// The folder part of a path ("" when it has none, "/" for the root) and its
// final name; a path ending in a separator has an empty name.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// A single entry name of a folder: not empty, ".", ".." nor holding a
// separator or a NUL.
bool isPlainEntryName(const std::string& name);
// Parts of a name below a folder, each a plain entry name; none is not a name.
bool allPlainNames(const std::vector<std::string>& parts);

// For tests.
//  - Every step a replacement or a recovery makes on disk (a rename, a
//    removal, a sync) is first offered to `check`: a non-zero return is
//    the error the step fails with; the check may also end the process
//    there, as a crash would. null removes it.
//  - Case folding: every name given to a folder is taken in lower case, as
//    a volume that ignores case (exFAT, FAT) finds "Groove.kqv" under
//    "groove.KQV".
enum class FileStep { rename, remove, sync };
using StepCheck = int (*)(FileStep step, const char* name, const char* to);
void setStepCheckForTests(StepCheck check);
void setCaseFoldingForTests(bool on);
//  - A file system without renameat2's RENAME_NOREPLACE: `linkOnly` has
//    hard links, `none` has neither.
enum class NoReplaceRename { system, linkOnly, none };
void setNoReplaceRenameForTests(NoReplaceRename available);

} // namespace kqv
