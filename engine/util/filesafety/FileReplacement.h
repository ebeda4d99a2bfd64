#pragma once
// Replacing files whole: the one way the program writes a file. The new
// content goes to a temporary file in the target's folder, is flushed and
// synced to the disk, and is then renamed onto the target, so the target
// holds either its old bytes or all the new ones, never a part. On any
// failure (a sync of a file or of the folder among them) the old file stays
// byte-identical, the temporary file is removed, the function returns false,
// errno holds the reason (0 when there is none, e.g. a null path) and
// fileAtFault() (FileFault.h) names the file that failed.
//
// Paths are UTF-8 and may use either separator. A target that exists keeps
// its mode, and its owner and group where the system allows; a symbolic
// link stays a link (the file it names is replaced, or created when it does
// not exist yet). A target that is no regular file is refused before
// anything is written: a folder (EISDIR), a FIFO, device or socket
// (kNotRegularFileError).
//
// One replacement at a time per folder (FolderLock.h): a replacement waits
// for another one in the same folder to end, and fails with EWOULDBLOCK when
// it does not end within the wait. Before it writes, what replacements that
// died left in the folder is put right (ReplacementLeftovers.h).

#include "util/filesafety/Folder.h"

#include <string>
#include <vector>

namespace kqv {

struct FileContent {
    std::string path;
    std::string text;
    // Written in text mode (CR LF line ends on Windows, as the pattern and
    // kit files always were); else byte for byte.
    bool textMode = false;
};

// One file: its new content replaces the old one in one rename.
bool replaceFile(const FileContent& file);
bool replaceFile(const char* path, const std::string& text, bool textMode = false);

// One file of a folder someone opened (beneath the data folder), by its
// entry name there. A link in its place is refused (ELOOP), not followed.
bool replaceFileInFolder(const Folder& folder, const std::string& name, const std::string& text);

// Files that belong together (a patch and its companions), all in one
// folder: a file that is a link into another folder is refused
// (kLinkIntoAnotherFolderError) before anything is written. The set has one
// commit point (ReplacementLeftovers.h): every file of it is old, or every
// one is new, also after a crash at any step. On a failure before the
// commit, or of the placing after it, the old files are renamed back; an
// old file that cannot be renamed back keeps its other name, which
// fileNotes() gives ("<name> kept as <other name>"), and the next save or
// load in the folder puts it back.
bool replaceFiles(const std::vector<FileContent>& files);

// For tests that look for leftovers: every file a replacement makes has a
// name that starts with kTemporaryFileMark.
constexpr const char* kTemporaryFileMark = ".kqv~";

} // namespace kqv
