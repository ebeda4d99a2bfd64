#pragma once
// Replacing files whole: the one way the program writes a file. The new
// content goes to a temporary file in the target's folder, is flushed and
// synced to the disk, and is then renamed onto the target, so the target
// holds either its old bytes or all the new ones, never a part. On a
// failure before that rename the old file stays byte-identical and the
// temporary file is removed; a failed sync of the folder after it leaves
// the new bytes in place (the rename was done, only its reaching the disk
// is in doubt) and is reported all the same. A failure returns false,
// errno holds the reason (0 when there is none, e.g. a null path) and
// fileAtFault() (FileFault.h) names the file that failed. The bytes are
// written as they are given: the program's text files have LF line ends.
//
// Paths are UTF-8 and may use either separator. A target that exists keeps
// its mode, and its owner and group where the system allows; a symbolic
// link stays a link (the file it names is replaced, or created when it does
// not exist yet). A target that is no regular file is refused before
// anything is written: a folder (EISDIR), a link met where none may be
// (ELOOP), a FIFO, device or socket (kNotRegularFileError); so is a name
// shaped like a leftover of a save (kLeftoverShapedNameError).
//
// One replacement at a time per folder (FolderLock.h): a replacement waits
// for another one in the same folder to end, and fails with EWOULDBLOCK,
// fileAtFault() naming the folder, when it does not end within the wait;
// nothing is changed then. Before it writes, what replacements that died
// left in the folder is put right (ReplacementLeftovers.h), where the
// folder can be locked.

#include "util/filesafety/Folder.h"

#include <string>
#include <vector>

namespace kqv {

struct FileContent {
    std::string path;
    std::string text;
};

// One file: its new content replaces the old one in one rename.
bool replaceFile(const FileContent& file);
bool replaceFile(const char* path, const std::string& text);

// One file of a folder someone opened (beneath the data folder), by its
// entry name there. A link in its place is refused (ELOOP), not followed.
bool replaceFileInFolder(const Folder& folder, const std::string& name, const std::string& text);

// Files that belong together (a patch and its companions), all in one
// folder: a file that is a link into another folder is refused
// (kLinkIntoAnotherFolderError) before anything is written. The set has one
// commit point (ReplacementLeftovers.h): every file of it is old, or every
// one is new, also after a crash at any step. Each new file is placed only
// onto a missing name: a target that someone else wrote while the save ran
// is theirs, and fails the save (EEXIST). On a failure before the commit,
// or of the placing after it, the journal is uncommitted first and the
// files placed are taken back, then the old files are renamed back where
// their names are free; an old file that cannot be renamed back keeps its
// other name, which fileNotes() gives ("<name> kept as <other name>"), and
// the next save or load in the folder puts it back when it can. Nothing it
// placed is taken back, nor anything it set aside removed, unless the name
// still holds its own file: a file that another program put there stays,
// and the save fails naming it (EEXIST). The journal records every file of
// the set by size and digest, the old ones read for it. Where the folder
// cannot be locked and its file system can rename onto a missing name in
// no single step, a set is refused (ENOTSUP).
bool replaceFiles(const std::vector<FileContent>& files);

// For tests that look for leftovers: every file a replacement makes has a
// name that starts with kTemporaryFileMark.
constexpr const char* kTemporaryFileMark = ".kqv~";

} // namespace kqv
