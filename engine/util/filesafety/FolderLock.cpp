/*
 * Takes an advisory flock on a folder through a descriptor of its own, retrying with a growing
 * pause until a deadline. The lock ends when the destructor closes that descriptor. Only a held
 * lock hands out the LockedFolder, whose renameOntoMissing falls back to a look and then a rename
 * when the file system reports ENOTSUP. The wait and the test switches are process-wide atomics.
 */
#include "util/filesafety/FolderLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kqv {
namespace {

constexpr int kDefaultWaitMilliseconds = 5000;
std::atomic<int> waitMilliseconds{kDefaultWaitMilliseconds};
std::atomic<bool> unavailableForTests{false};

} // namespace

int LockedFolder::renameOntoMissing(const std::string& from, const std::string& to) const
{
    const int renamed = held.renameOntoMissing(from, to);
    if (renamed != ENOTSUP)
        return renamed;
    EntryStatus target;
    if (const int failed = held.status(to, target))
        return failed;
    // A missing target gets a plain rename; an existing one is left untouched and gives EEXIST.
    return target.kind == EntryKind::missing ? held.rename(from, to) : EEXIST;
}

void FolderLock::setWaitForTests(int milliseconds)
{
    // Zero allows a single try: the deadline is then already past after the first refusal, so the
    // state is busy.
    waitMilliseconds = milliseconds < 0 ? kDefaultWaitMilliseconds : milliseconds;
}

void FolderLock::setUnavailableForTests(bool unavailable)
{
    unavailableForTests = unavailable;
}

#ifndef _WIN32

FolderLock::FolderLock(const Folder& folder, Wait wait) : proof(folder)
{
    if (!folder.isOpen() || unavailableForTests.load())
        return;
    // A descriptor of its own: locks belong to an open file, and the
    // folder's descriptor may be shared (duplicated) with its opener.
    descriptor = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    using Clock = std::chrono::steady_clock;
    const int waiting = wait == Wait::briefly ? kBriefWaitMilliseconds : waitMilliseconds.load();
    const auto deadline = Clock::now() + std::chrono::milliseconds(waiting);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            current = State::held;
            return;
        }
        // Any other error, such as a file system that cannot lock, counts as unavailable rather
        // than busy.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            current = State::unavailable;
            return;
        }
        if (Clock::now() >= deadline) {
            current = State::busy;
            errno = EWOULDBLOCK;
            return;
        }
        std::this_thread::sleep_for(pause);
        // Pauses of 1, 2, 4, 8 and 16 ms, then 20 ms, give a 50 ms wait about seven tries.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

FolderLock::~FolderLock()
{
    if (descriptor >= 0)
        ::close(descriptor); // ends the lock
}

#else

// Windows keeps open files from being renamed or removed instead; no
// folder lock is taken there.
FolderLock::FolderLock(const Folder& folder, Wait) : proof(folder) {}
// `current` stays at its default, unavailable, so locked() returns null here.
FolderLock::~FolderLock() = default;

#endif

} // namespace kqv
