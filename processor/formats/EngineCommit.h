#pragma once
// How a file function that has read and checked everything hands its
// changes to the engine: the caller's `commit` runs them while no audio
// block renders (the processor passes one that holds its callback lock);
// without one they run at once. Only the changes themselves belong inside:
// no file access, no allocation.

#include <functional>

namespace kqv {

using CommitToEngine = std::function<void(const std::function<void()>& changes)>;

inline void commitChanges(const CommitToEngine& commit, const std::function<void()>& changes)
{
    if (commit)
        commit(changes);
    else
        changes();
}

} // namespace kqv
