/*
 * Defines the delay records' constructors and clear methods, and IOModule's default port names.
 * Buffers come from makeZeroedArray, and clearing replaces a buffer with a fresh zeroed one
 * instead of writing zeros into it.
 */
#include "dsp/DelayRecords.h"

#include <cstdio>

namespace kqv {

void IOModule::getInputName(int, char* text, int textSize)
{
    if (text != nullptr && textSize > 0)
        std::snprintf(text, size_t(textSize), "%s", "Generic input");
}

void IOModule::getOutputName(int, char* text, int textSize)
{
    if (text != nullptr && textSize > 0)
        std::snprintf(text, size_t(textSize), "%s", "Generic output");
}

DelayLine::DelayLine() : buffer(makeZeroedArray<double>(kBufferLength))
{
}

void DelayLine::clear()
{
    buffer = makeZeroedArray<double>(kBufferLength);
}

DelayBuffer::DelayBuffer() : samples(makeZeroedArray<float>(kLength))
{
}

void DelayBuffer::clear()
{
    samples = makeZeroedArray<float>(kLength);
}

MultiTapDelay::MultiTapDelay() : buffer(makeZeroedArray<double>(kBufferLength))
{
    static const int delaysMs[kTaps] = {500, 750, 1000, 1250, 323, 5999, 2313, 4342};
    for (int i = 0; i < kTaps; ++i)
        tapDelay[i] = int32_t(delaysMs[i] * 44100LL / 1000);
}

} // namespace kqv
