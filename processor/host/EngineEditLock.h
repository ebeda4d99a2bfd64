#pragma once
// The lock that keeps edits from other threads out of the audio block: the
// processor's callback lock, which the plug-in wrapper and the standalone's
// player hold around every processBlock. While a thread other than the audio
// thread holds it, no block renders, so whatever that thread changes reaches
// the engine whole and between two blocks.
//
// The audio thread never takes it itself. Other threads take it only for
// the change: files are read, samples decoded and memory allocated before,
// and no menu, chooser or message box is shown while it is held. Each hold
// is timed, so that the benchmark can tell how long the audio thread may
// have waited.

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kqv {

// The longest hold and the number of holds since the last reset.
class LockHoldRecord {
public:
    void add(int64_t nanoseconds)
    {
        holds.fetch_add(1, std::memory_order_relaxed);
        int64_t longest = longestNanoseconds.load(std::memory_order_relaxed);
        while (nanoseconds > longest
               && !longestNanoseconds.compare_exchange_weak(longest, nanoseconds, std::memory_order_relaxed)) {
        }
    }
    void reset()
    {
        holds = 0;
        longestNanoseconds = 0;
    }
    int64_t longest() const { return longestNanoseconds.load(std::memory_order_relaxed); }
    int64_t count() const { return holds.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> longestNanoseconds{0};
    std::atomic<int64_t> holds{0};
};

class EngineEditLock {
public:
    EngineEditLock(const juce::CriticalSection& lock, LockHoldRecord& record) : lock(lock), record(record)
    {
        lock.enter();
        start = std::chrono::steady_clock::now();
    }
    ~EngineEditLock()
    {
        const auto held = std::chrono::steady_clock::now() - start;
        lock.exit();
        record.add(std::chrono::duration_cast<std::chrono::nanoseconds>(held).count());
    }
    EngineEditLock(const EngineEditLock&) = delete;
    EngineEditLock& operator=(const EngineEditLock&) = delete;

private:
    const juce::CriticalSection& lock;
    LockHoldRecord& record;
    std::chrono::steady_clock::time_point start;
};

} // namespace kqv
