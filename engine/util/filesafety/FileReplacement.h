#pragma once
// Replacing files whole: the one way the program writes a file. The new
// content goes to a temporary file in the target's folder, is flushed and
// synced to the disk, and is then renamed over the target, so the target
// holds either its old bytes or all the new ones, never a part. On any
// failure the old file stays byte-identical, the temporary file is removed,
// the function returns false and errno holds the reason (0 when there is
// none, e.g. a null path).
//
// Paths are UTF-8 and may use either separator. A target that exists keeps
// its mode, and its owner and group where the system allows; a symbolic
// link stays a link (the file it names is replaced, or created when it does
// not exist yet); a target that is no regular file (a device, a pipe) is
// written in place, since a rename would put a plain file in its place.
//
// The temporary files and the old files of a set that is being replaced
// have short names of their own beside their targets; what a replacement
// that was interrupted left is put right by the next replacement, or load,
// of the same files (ReplacementLeftovers.h).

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

// Files that belong together (a patch and its companions): every temporary
// file is written and synced first; then, target after target, the old file
// is renamed aside and the new one into place; on any failure the old files
// are renamed back, so every file of the set is old or every one is new.
// Only renames within a folder are used, which every file system has.
bool replaceFiles(const std::vector<FileContent>& files);

// After replaceFiles returned false on this thread: the old files it could
// not put back, each "<name> kept as <name>" (the name it has now, in its
// folder), joined by ", "; empty when every old file is in place. The next
// replacement or load of the same files puts them back.
std::string oldFilesKept();
// Empties it, before an action that may fail without replacing a file.
void forgetOldFilesKept();

// Puts right what interrupted replacements left for these files (paths as
// for FileContent): a half-replaced set gets its old files back, and stale
// temporary files are removed. A load calls it before it reads; false (with
// errno set) when a set could not be put back, which a load may ignore.
bool recoverInterruptedReplacements(const std::vector<std::string>& paths);

// For tests that look for leftovers: every file a replacement makes has a
// name that starts with kTemporaryFileMark.
constexpr const char* kTemporaryFileMark = ".kqv~";

// For tests: the rename every step uses, in place of the system's (null
// restores it). Returns 0 or -1 with errno set, as rename does.
using RenameFunction = int (*)(const char* from, const char* to);
void setRenameFunctionForTests(RenameFunction rename);

} // namespace kqv
