#pragma once
// A folder opened once, whose entries are then reached by name relative to
// it (the *at calls on POSIX): what is done in one folder stays in that
// folder, however its path changes meanwhile, and a name never walks a path
// again. Every step of a file replacement and of the reading of a set of
// files goes through here.
//
// Names are single entries of the folder: no separator, never "." or "..".

#include "util/filesafety/FileBelowFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqv {

// What an entry is, its link not followed (a link is a link).
enum class EntryKind { missing, file, link, folder, other };

struct EntryStatus {
    EntryKind kind = EntryKind::missing;
    FileIdentity identity;
    uint64_t size = 0;
    uint32_t mode = 0; // permission bits
    uint32_t owner = 0, group = 0;
};

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The folder a UTF-8 path names (either separator; "" is the working
    // folder). Links in the path are followed: the user chose it. Not open,
    // errno telling why, when it cannot be opened.
    static Folder open(const std::string& path);
    // A folder someone else opened (beneath the data folder): the
    // descriptor is duplicated, the caller keeps its own.
    static Folder ofDescriptor(int descriptor);

    bool isOpen() const;
    // The folder's own identity: two paths that lead to one folder give one.
    const FileIdentity& identity() const { return id; }
#ifndef _WIN32
    int descriptor() const { return fd; }
#endif

    // The entry's status; false with errno set when it cannot be read (a
    // missing entry is kind `missing`, not an error). `followLink` reads the
    // file a link leads to instead.
    bool status(const std::string& name, EntryStatus& out, bool followLink = false) const;
    // A new file that nobody else may have had (O_EXCL), mode 0666 less the
    // umask, open for writing; -1 with errno set (EEXIST: taken).
    int createExclusive(const std::string& name) const;
    // An existing file, open for reading without blocking (a FIFO or a
    // device answers at once; a caller checks what was opened). Links are
    // followed.
    int openForReading(const std::string& name) const;
    // Renames within this folder; with `noReplace` an existing `to` makes it
    // fail (EEXIST) where the system can tell, instead of being replaced.
    bool rename(const std::string& from, const std::string& to, bool noReplace = false) const;
    bool remove(const std::string& name) const;
    bool readLink(const std::string& name, std::string& target) const;
    // The names of its entries ("." and ".." left out); empty when it
    // cannot be listed.
    std::vector<std::string> names() const;
    // Makes its entries reach the disk where the system allows.
    void sync() const;

private:
    FileIdentity id;
#ifndef _WIN32
    int fd = -1;
#else
    std::string where;
    bool opened = false;
#endif
};

// Writes all of `text` to a descriptor from createExclusive and syncs it to
// the disk; false with errno set.
bool writeAllAndSync(int fd, const std::string& text);
void closeFile(int fd);
// Reads a descriptor to its end, at most `limit` bytes; false when it holds
// more or cannot be read.
bool readAtMost(int fd, size_t limit, std::string& text);

// The folder part of a path ("" when it has none, "/" for the root) and its
// final name; a path ending in a separator has an empty name.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// A single entry name of a folder: not empty, ".", ".." nor holding a
// separator or a NUL.
bool isPlainEntryName(const std::string& name);

// For tests.
//  - The rename every step makes is first offered to `check` with the two
//    entry names: a return of -1 (errno set) makes the rename fail; the
//    check may also end the process there, as a crash would. null removes it.
//  - Case folding: every name given to a folder is taken in lower case, as
//    a volume that ignores case (exFAT, FAT) finds "Groove.kqv" under
//    "groove.KQV".
using RenameCheck = int (*)(const char* from, const char* to);
void setRenameCheckForTests(RenameCheck check);
void setCaseFoldingForTests(bool on);

} // namespace kqv
