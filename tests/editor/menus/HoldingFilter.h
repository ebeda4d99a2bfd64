#pragma once
// A file filter that holds a folder listing's reading at one entry, so that
// a test sees the listing in the middle of a reading.

#include <juce_core/juce_core.h>

#include <atomic>

namespace kqvtest {

// Accepts every file; its call number `holdAt` waits until released or its
// thread is told to stop (at most 20 s, so that a fault fails the test
// rather than hanging it).
class HoldingFilter : public juce::FileFilter {
public:
    explicit HoldingFilter(int holdAt) : juce::FileFilter("holding"), hold(holdAt) {}

    bool isFileSuitable(const juce::File&) const override
    {
        if (++calls == hold) {
            reached.signal();
            for (int ms = 0; ms < 20000 && !released && !juce::Thread::currentThreadShouldExit(); ++ms)
                juce::Thread::sleep(1);
        }
        return true;
    }
    bool isDirectorySuitable(const juce::File&) const override { return false; }

    const int hold;
    mutable std::atomic<int> calls{0};
    mutable juce::WaitableEvent reached;
    std::atomic<bool> released{false};
};

} // namespace kqvtest
