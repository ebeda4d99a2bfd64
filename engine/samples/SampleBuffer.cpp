/*
 * Gives a buffer fresh zeroed samples to fill, or moves another buffer's data and fields into it,
 * leaving that buffer without data, length or frames and not loaded.
 */
#include "samples/SampleBuffer.h"

namespace kqv {

float* SampleBuffer::allocate(int count)
{
    if (count < 0)
        count = 0;
    std::unique_ptr<float[]> samples(new float[size_t(count)]());
    // Taken before the move, because data only gives const access once it holds the samples.
    float* writable = samples.get();
    data = std::move(samples);
    length = count;
    loaded = true;
    return writable;
}

void SampleBuffer::takeFrom(SampleBuffer& other)
{
    data = std::move(other.data);
    length = other.length;
    sampleRate = other.sampleRate;
    loaded = other.loaded;
    spareB = other.spareB;
    frameCount = other.frameCount;
    other.length = 0;
    other.frameCount = 0;
    other.loaded = false;
}

} // namespace kqv
