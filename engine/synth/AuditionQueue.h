#pragma once
// Notes that one outside thread (the message thread) hands to the audio
// thread: a fixed ring of slots with one writer and one reader, without
// allocation or lock. The writer fills a slot and then publishes it by
// advancing the tail; the reader takes slots up to the tail and frees them by
// advancing the head.

#include <atomic>
#include <cstdint>

namespace kqv {

struct AuditionNote {
    int note = 0;
    int velocity = 0;
    int channel = 0;
};

class AuditionQueue {
public:
    static constexpr uint32_t kCapacity = 32; // a power of two

    // Writer side. False when the ring is full; the note is then dropped.
    bool push(const AuditionNote& n)
    {
        const uint32_t t = tail.load(std::memory_order_relaxed);
        if (t - head.load(std::memory_order_acquire) >= kCapacity)
            return false;
        slots[t & (kCapacity - 1)] = n;
        tail.store(t + 1, std::memory_order_release);
        return true;
    }

    // Reader side (audio thread). False when nothing is waiting.
    bool pop(AuditionNote& n)
    {
        const uint32_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire))
            return false;
        n = slots[h & (kCapacity - 1)];
        head.store(h + 1, std::memory_order_release);
        return true;
    }

private:
    AuditionNote slots[kCapacity];
    std::atomic<uint32_t> head{0}; // next slot to read
    std::atomic<uint32_t> tail{0}; // next slot to write
};

} // namespace kqv
