#pragma once
// Patches and kits: a patch is four files under one base name, the pattern
// text file (".kqv"), the parameter file (".kqvp"), the kit file (".pcm") and
// the automation file (".pcf"); a kit is the ".pcm" and ".kqvp" pair. All of
// them act on one pattern, the engine's current one. The files of a patch or
// kit are named by filesOfSet (FileSetNames.h), are saved together in one
// folder (util/filesafety/FileReplacement.h) and are read together, whole
// and each within its kind's byte limit, after what interrupted saves left
// in their folder was put right, or as it will be put right
// (util/filesafety/FileSetReading.h). When a load or save fails on one of
// the files, fileAtFault() (util/filesafety/FileFault.h) names it;
// fileNotes() tells what else the status line should say.
//
// The functions take what they read and write through PatchAccess, and leave
// the processor's own steps to it: loading the kit's samples, setting host and
// engine parameters, and naming the pattern after the path (which the
// processor does when a save or load returns true).

#include "processor/formats/EngineCommit.h"
#include "processor/formats/FileSetNames.h"

#include "params/AutomationTable.h"
#include "patterns/KitFile.h"
#include "patterns/PartId.h"
#include "patterns/Pattern.h"
#include "patterns/PatternTextFile.h"

#include <functional>

namespace kqv {

using KitPaths = char[kPartCount][kKitPathSize];

struct PatchAccess {
    int pattern;               // the current pattern, 0..127
    Pattern& patternRecord;    // that pattern's record
    KitPaths& kitPaths;        // that pattern's kit sample paths (a copy the caller records)
    AutomationTable& automation;

    // Saving: the normalised value of host parameter 0..165.
    std::function<float(int index)> hostParameterValue;
    // Loading, inside the commit: sets a host parameter (the reset to
    // defaults before a parameter file is read).
    std::function<void(int index, float value)> setHostParameter;
    // Loading, inside the commit: one line of a parameter file; sets the
    // host parameter and the engine parameter. The processor tells the host
    // of both kinds after the commit.
    std::function<void(int index, float value)> applyParameter;
    // Loading, after the commit: the kit file was read into kitPaths; load
    // its 11 samples into the players of `pattern`. `paths` is a copy that
    // lives for the call.
    std::function<void(int pattern, const KitPaths& paths)> loadSampleSet;
    // Loading: runs every change of the load at once, after every file was
    // read (EngineCommit.h): the pattern record, the kit paths, the
    // automation, the reset to defaults and the parameter lines. No block
    // renders a pattern half loaded or the defaults without the file's
    // values. The samples follow it, each handed over on its own.
    CommitToEngine commit = {};
};

// Writes the pattern, parameter, kit and automation files of the current
// pattern (filesOfSet(FileSet::patch, path)) as one set (replaceFiles): all
// four are written, or none is and the old ones stay as they were. False
// (errno telling why: ENAMETOOLONG for a path too long, 0 for none) when
// they could not be written.
bool savePatch(const PatchAccess& access, const char* path);

// Loads the patch that `path` names into the current pattern. A missing
// parameter, kit or automation file is skipped, except that the parameters
// are always reset to their defaults (all but the master volume) before the
// parameter file is read, and the pattern's automation is always replaced
// (emptied when there is no automation file). Every file is read before
// anything changes. False, with nothing changed and errno telling why, when
// the path is null, empty or too long, a save beside it kept changing the
// files (EWOULDBLOCK), the pattern file cannot be read, or a file of the
// patch exists but cannot be read (no regular file, no permission, too
// large).
bool loadPatch(const PatchAccess& access, const char* path);

// Writes the kit and parameter files (filesOfSet(FileSet::kit, path)) of the
// current pattern as one set: both or neither, the kit file, which a load
// needs, put in place last. False (errno telling why, as for savePatch)
// when they could not be written.
bool saveKit(const PatchAccess& access, const char* path);

// Loads the kit file and then the parameter file (after the reset to
// defaults) of the kit that `path` names; a missing parameter file is
// skipped. False, with nothing changed and errno telling why, when the path
// is null, empty or too long, a save beside it kept changing the files, the
// kit file cannot be read, or the parameter file exists but cannot be read.
bool loadKit(const PatchAccess& access, const char* path);

} // namespace kqv
