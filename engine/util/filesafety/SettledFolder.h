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

// What the folder is settled for: a save waits for the lock and fails
// without it; a load waits only briefly and, where another holds the lock,
// reads as where none can be taken.
enum class FolderUse { save, load };

class SettledFolder {
public:
    // Locks the folder, waiting as FolderLock does for its use, lists what
    // interrupted saves left there and, where the lock is held, settles it.
    // Where the folder cannot be locked nothing is settled: a save that
    // seems to have died there may still be running.
    SettledFolder(Folder&& folder, FolderUse use);

    const Folder& folder() const { return held; }
    // For a save, EWOULDBLOCK when another save in the folder did not end
    // within the wait: nothing was settled and nothing may be done.
    int lockError() const { return busy ? EWOULDBLOCK : 0; }
    // The folder while its lock is held; null where it cannot be locked.
    const LockedFolder* locked() const { return lock->locked(); }
    // Why the folder's leftovers could not be listed (a folder that may be
    // searched but not read): what stands there cannot be told apart.
    int listError() const { return unlisted; }
    // The first error met while settling (EACCES, EROFS ...): what it could
    // not do is left as it was.
    int settleError() const { return unsettled; }
    // What the folder holds of interrupted saves now, after settling.
    const FolderLeftovers& leftovers() const { return found; }
    // One clause for each save kept or left alone.
    const std::vector<std::string>& notes() const { return said; }

private:
    Folder held;
    std::unique_ptr<FolderLock> lock;
    bool busy = false;
    int unlisted = 0, unsettled = 0;
    FolderLeftovers found;
    std::vector<std::string> said;
};

} // namespace kqv
