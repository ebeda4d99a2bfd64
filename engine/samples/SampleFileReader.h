#pragma once
// The engine's own reader of uncompressed WAV and AIFF files (16 or 24 bits).

#include "samples/SampleBuffer.h"

namespace kqv {

// Reads one channel (zero-based) of the file at path into buffer. Returns 1
// when a sample was read, 0 otherwise; on 0 the buffer is left as it was.
// Callers set buffer.loaded from the result.
int readSampleFile(SampleBuffer& buffer, const char* path, int channel);

} // namespace kqv
