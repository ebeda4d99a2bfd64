#pragma once
// The folder of the files a save writes or a load reads: found from their
// paths, locked (FolderLock.h) so that one save or load runs there at a
// time, and settled: what interrupted saves left there is put right
// (ReplacementLeftovers.h) before anything else is done.

#include "util/filesafety/FileFault.h"
#include "util/filesafety/Folder.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <memory>
#include <string>
#include <vector>

namespace kqv {

// The folder that holds the file `path` names and its name there, the
// links on the way followed by hand (also to a file that does not exist
// yet: the link stays and that file is created), so that the name is never
// a link. A link's target is absolute only when it starts with a separator
// (or, on Windows, a drive). The failure names `path`.
FileFailure resolveFile(const std::string& path, Folder& folder, std::string& name);

// For tests: how long leftovers in a folder that cannot be locked must have
// stood still before they are settled, in seconds (negative: the usual two
// minutes).
void setUnlockedSettleSecondsForTests(int seconds);

class SettledFolder {
public:
    // Locks the folder, waiting as FolderLock does, and settles it: all that
    // interrupted saves left where the lock is held; where the folder cannot
    // be locked, only what has not changed for two minutes, for a younger
    // save may still be running.
    explicit SettledFolder(Folder&& folder);

    const Folder& folder() const { return held; }
    // EWOULDBLOCK when another save in the folder did not end within the
    // wait: nothing was settled and nothing may be done.
    int lockError() const { return busy ? EWOULDBLOCK : 0; }
    bool locked() const { return lock->state() == FolderLock::State::held; }
    // The first error met while settling (EACCES, EROFS ...): what it could
    // not do is left as it was.
    int settleError() const { return unsettled; }
    // What the folder holds of interrupted saves now, after settling.
    const std::vector<InterruptedReplacement>& leftovers() const { return found; }
    // One clause for each save left alone or kept.
    const std::vector<std::string>& notes() const { return said; }

private:
    Folder held;
    std::unique_ptr<FolderLock> lock;
    bool busy = false;
    int unsettled = 0;
    std::vector<InterruptedReplacement> found;
    std::vector<std::string> said;
};

} // namespace kqv
