#pragma once
// One save or recovery at a time per folder, across threads and processes:
// an advisory lock on the folder itself (flock on its descriptor), held
// from a save's first temporary file to its last rename, and by a load
// while it puts right what an interrupted save left and reads its files. A
// load does not wait for it beyond a brief moment: where another holds it,
// the load reads as where no lock can be taken (FileSetReading.h).
// Every lock is taken on a descriptor of its own, so two threads of one
// process exclude each other as two processes do. The lock ends with the
// process, so a save that died holds nothing.
//
// Some file systems (network shares) cannot lock; the lock then counts as
// `unavailable`, and nothing of another save may be renamed or removed
// there: only a held lock gives out the LockedFolder that recovery takes.

#include "util/filesafety/Folder.h"

#include <string>

namespace kqv {

class FolderLock;

// A folder whose lock this thread holds, as only a held FolderLock gives it
// out: the steps that are safe only while no other save or recovery of this
// program can run in the folder take one.
class LockedFolder {
public:
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    const Folder& folder() const { return held; }
    // Folder::renameOntoMissing; where the file system can do that in no
    // single step, a look and then a rename, between which no save or
    // recovery of this program can come while the lock is held.
    int renameOntoMissing(const std::string& from, const std::string& to) const;

private:
    friend class FolderLock;
    explicit LockedFolder(const Folder& folder) : held(folder) {}
    const Folder& held;
};

class FolderLock {
public:
    enum class State { held, busy, unavailable };

    // How long a lock waits for another holder: a save waits for another
    // save to end (5 s; a test may shorten it); a load waits only briefly
    // (kBriefWaitMilliseconds) and then reads as where no lock can be
    // taken, for a holder may hold it for long (a save paused in a
    // debugger or a stopped host).
    enum class Wait { forASave, briefly };
    static constexpr int kBriefWaitMilliseconds = 50;

    // Waits for the lock at most the wait time. `folder` must outlive the
    // lock.
    explicit FolderLock(const Folder& folder, Wait wait = Wait::forASave);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return current; }
    // The folder while the lock is held, else null.
    const LockedFolder* locked() const { return current == State::held ? &proof : nullptr; }

    // For tests: how long a save's lock waits for another holder, in
    // milliseconds (negative: the usual wait), and a file system that
    // cannot lock.
    static void setWaitForTests(int milliseconds);
    static void setUnavailableForTests(bool unavailable);

private:
    LockedFolder proof;
    int descriptor = -1;
    State current = State::unavailable;
};

} // namespace kqv
