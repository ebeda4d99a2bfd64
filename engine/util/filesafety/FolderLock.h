#pragma once
// One save or recovery at a time per folder, across threads and processes:
// an advisory lock on the folder itself (flock on its descriptor), held
// from a save's first temporary file to its last rename, and by a load
// while it puts right what an interrupted save left and reads its files.
// Every lock is taken on a descriptor of its own, so two threads of one
// process exclude each other as two processes do. The lock ends with the
// process, so a save that died holds nothing.
//
// Some file systems (network shares) cannot lock; the lock then counts as
// `unavailable`, and whoever holds it must not remove anything that might
// belong to a running save.

#include "util/filesafety/Folder.h"

namespace kqv {

class FolderLock {
public:
    enum class State { held, busy, unavailable };

    // Waits for the lock at most the wait time (5 s; a test may shorten
    // it). `folder` must outlive the lock.
    explicit FolderLock(const Folder& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return current; }

    // For tests: how long a lock waits for another holder, in milliseconds
    // (negative: the usual wait), and a file system that cannot lock.
    static void setWaitForTests(int milliseconds);
    static void setUnavailableForTests(bool unavailable);

private:
    int descriptor = -1;
    State current = State::unavailable;
};

} // namespace kqv
