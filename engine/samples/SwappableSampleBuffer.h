#pragma once
// An owned SampleBuffer that can be replaced while the audio thread reads it.
//
// The audio thread reads whatever current() returns during one tick. A load
// on another thread decodes into a complete new buffer and publishes it with
// one atomic pointer exchange; the buffer it replaces is kept aside and freed
// only at the next replacement or with the owner, both off the audio thread,
// so a tick that was still reading it never reads freed memory.

#include "samples/SampleBuffer.h"

#include <atomic>
#include <memory>

namespace kqv {

class SwappableSampleBuffer {
public:
    SwappableSampleBuffer(); // starts with an empty buffer
    ~SwappableSampleBuffer();

    SwappableSampleBuffer(const SwappableSampleBuffer&) = delete;
    SwappableSampleBuffer& operator=(const SwappableSampleBuffer&) = delete;

    // Audio thread: the buffer to read now; never null.
    const SampleBuffer* current() const { return active.load(std::memory_order_acquire); }

    // Non-audio thread, before playback starts: the buffer itself, to be
    // filled in place. Never null.
    SampleBuffer* get() { return active.load(std::memory_order_acquire); }

    // Non-audio thread: publishes buffer (null stands for an empty one) and
    // takes ownership of it.
    void replace(std::unique_ptr<SampleBuffer> buffer);

    // Non-audio thread: reads one channel of a sample file into a new buffer
    // and publishes it when the read succeeds. On failure nothing changes.
    bool loadFile(const char* path, int channel);

private:
    std::atomic<SampleBuffer*> active;
    std::unique_ptr<SampleBuffer> retired;
};

} // namespace kqv
