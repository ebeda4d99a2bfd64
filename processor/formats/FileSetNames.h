#pragma once
// The files a patch or a kit is made of, under their final names: the one
// rule that the save dialogs' overwrite question, the saves and the loads
// share, so that a question names exactly the files a save replaces and a
// load reads the files that save wrote.
//
// A patch is the pattern text file (".kqv"), the parameter file (".kqvp"),
// the kit file (".pcm") and the automation file (".pcf"); a kit is the kit
// file and the parameter file. The base name is the path less its final
// extension when that is ".kqv" (a patch) or ".pcm" (a kit) in any mix of
// case, else the whole path. The chosen file comes first: the path itself
// when it has that extension (so "Groove.KQV" is the pattern file and
// "Groove.kqvp" its parameters), else the base name with the extension
// added ("Beat.kqv (2)" saves "Beat.kqv (2).kqv"); the others are the base
// name with theirs. Only the file name counts: a folder named
// "my.kqv.files" is no extension.

#include <string>
#include <vector>

namespace kqv {

constexpr int kPatchPathSize = 256; // paths of 255 bytes at most

enum class FileSet { patch, kit };

// Where each file stands in the list.
enum PatchFileIndex { kPatternFileIndex, kPatchParameterFileIndex, kPatchKitFileIndex, kAutomationFileIndex };
enum KitFileIndex { kKitFileIndex, kKitParameterFileIndex };

// The files of the set that `path` names, in the order above. Empty when
// the path is null or empty (errno 0) or a name would not fit
// kPatchPathSize - 1 bytes (errno ENAMETOOLONG).
std::vector<std::string> filesOfSet(FileSet set, const char* path);

} // namespace kqv
