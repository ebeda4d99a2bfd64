#pragma once
// How a failed file action tells what went wrong. Inside the file-safety
// code a failure is a value (FileFailure: its cause and its file), handed
// back by each step. At the edge, for the menus and the status line, the
// last action of a thread leaves the file at fault and its notes here, as
// errno leaves the cause.

#include <string>
#include <vector>

namespace kqv {

// errno values of this program's own, beside the system's.
// A FIFO, a device or a socket where a regular file is wanted: refused
// before it is opened.
constexpr int kNotRegularFileError = 0x4b51;
// A file of a set (a patch, a kit) that is a link into another folder: the
// files of a set are replaced together in one folder.
constexpr int kLinkIntoAnotherFolderError = 0x4b52;
// A file named like the leftovers of a save (".kqv~..."): such names are
// kept for those, so no file of that shape is saved or loaded.
constexpr int kLeftoverShapedNameError = 0x4b53;
// A file of a set whose name the journal of an interrupted save lists while
// that save cannot be put right (its set is not, byte for byte, as it left
// it, or its journal fits no state): the leftovers are kept as they are,
// and the set is not read until someone removes them or puts them back by
// hand (fileNotes() names them).
constexpr int kInterruptedSaveKeptError = 0x4b54;

// A failure: its cause (an errno value, 0 for none) and the file, as it was
// given, at fault (empty when none is).
struct FileFailure {
    int cause = 0;
    std::string file;

    bool failed() const { return cause != 0; }
};

// The path of the file at fault in the last failed action of this thread;
// empty when none was noted.
void noteFileAtFault(const std::string& path);
std::string fileAtFault();
// What else the status line should say of the last file action of this
// thread, failed or not: old files kept under other names, leftovers of
// interrupted saves left alone. Each note is a short clause.
void addFileNote(const std::string& note);
std::vector<std::string> fileNotes();
// Empties both, before an action that may fail.
void forgetFileAtFault();

// Hands a failure to the edge: errno gets its cause and, when it names a
// file, that file is noted. Returns false, for `return failWith(...)`.
bool failWith(const FileFailure& failure);

} // namespace kqv
