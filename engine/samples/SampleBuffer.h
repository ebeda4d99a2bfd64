#pragma once
// One channel of audio as single-precision floats, with its source rate.

#include <cstdint>
#include <memory>

namespace kqv {

struct SampleBuffer {
    // The samples, nominally -1..1, read-only once filled. Copies of a buffer
    // share its data: the built-in and factory samples are decoded once and
    // shared by every instance in the process. The data is freed with the
    // last buffer that holds it, so a buffer the audio thread may read is
    // only ever dropped off the audio thread (see PlayerSampleBanks).
    std::shared_ptr<const float[]> data;
    int32_t length = 0;            // samples in data
    int32_t sampleRate = 0;        // rate of the source file in Hz, 0 until a file sets it
    bool loaded = false;           // holds a usable sample
    int32_t spareA = 0;
    int32_t spareB = 0;            // cleared by the reader
    int32_t frameCount = 0;        // frames read from the file
    int32_t spareC = 1;

    // Replaces the data with count zeros and marks the buffer loaded. The
    // sample rate is kept. A negative count gives an empty buffer. Returns
    // the new samples, which the caller fills before the buffer is copied or
    // handed to a player.
    float* allocate(int count);

    // Takes over another buffer's data, length, rate and frame count.
    void takeFrom(SampleBuffer& other);
};

} // namespace kqv
