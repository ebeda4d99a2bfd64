#pragma once
// Replacing files whole: the one way the program writes a file. The new
// content goes to a temporary file in the target's folder, is flushed and
// synced to the disk, and is then renamed over the target, so the target
// holds either its old bytes or all the new ones, never a part. On any
// failure the old file stays byte-identical, the temporary file is removed,
// the function returns false and errno holds the reason (0 when there is
// none, e.g. a null path); for a set, fileAtFault() (FileFault.h) names the
// file that failed.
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

// One file.
bool replaceFile(const FileContent& file);
bool replaceFile(const char* path, const std::string& text, bool textMode = false);

// One file of a folder someone opened (beneath the data folder), by its
// entry name there. A link in its place is refused (ELOOP), not followed.
bool replaceFileInFolder(int folderDescriptor, const std::string& name, const std::string& text);

// Files that belong together (a patch and its companions): every temporary
// file is written and synced first; then, target after target, the old file
// is renamed aside and the new one into place; on any failure the old files
// are renamed back, so every file of the set is old or every one is new.
// Only renames within a folder are used, which every file system has.
bool replaceFiles(const std::vector<FileContent>& files);

// After replaceFiles returned false on this thread: the old files it could
// not put back, each "<name> kept as <name>" (the name it has now, in its
// folder), joined by ", "; empty when every old file is in place. The next
// replacement or load in that folder puts them back.
std::string oldFilesKept();
// Empties it, before an action that may fail without replacing a file.
void forgetOldFilesKept();

// Reading a set of files as a whole (a patch, a kit): while it lives no
// replacement runs in their folders (links followed), and what interrupted
// replacements left there has been put right. Construct it, check ready(),
// read the files, let it go.
class SetReading {
public:
    explicit SetReading(const std::vector<std::string>& paths);
    ~SetReading();
    SetReading(const SetReading&) = delete;
    SetReading& operator=(const SetReading&) = delete;

    // False when a replacement in one of the folders did not end within the
    // wait (errno EWOULDBLOCK): reading now could see half a set.
    bool ready() const { return !busy; }

private:
    struct Folders;
    Folders* folders;
    bool busy = false;
};

// For tests that look for leftovers: every file a replacement makes has a
// name that starts with kTemporaryFileMark.
constexpr const char* kTemporaryFileMark = ".kqv~";

} // namespace kqv
