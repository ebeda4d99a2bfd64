#include "samples/SampleBuffer.h"

namespace kqv {

void SampleBuffer::allocate(int count)
{
    if (count < 0)
        count = 0;
    data.reset(new float[size_t(count)]());
    length = count;
    loaded = true;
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
