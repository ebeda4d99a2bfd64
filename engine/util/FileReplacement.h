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
// its permissions; a symbolic link stays a link (the file it names is
// replaced); a target that is no regular file (a device, a pipe) is written
// in place, since a rename would put a plain file in its place.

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
// file is written and synced first, and only then are they renamed over
// their targets, in order. A failure while writing leaves every old file as
// it was.
bool replaceFiles(const std::vector<FileContent>& files);

// The temporary name of a target: its folder, a name no listing filter
// matches, this process's id and a counter. For tests that look for
// leftovers: every temporary file's name contains kTemporaryFileMark.
constexpr const char* kTemporaryFileMark = ".kqv-saving-";

} // namespace kqv
