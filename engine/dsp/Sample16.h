#pragma once
// 16-bit wave tables made from float tables, and their interpolated read.

#include <cstdint>
#include <memory>

namespace kqv {

// A new table of count entries, entry i = source[i] * 32767 truncated toward
// zero (limited to the 16-bit range).
std::unique_ptr<int16_t[]> makeSample16(const float* source, int count);

// Linear interpolation at position; 0 for positions before the start, at
// count - 2 or beyond, or not a number. Read as a one-shot table that ends in
// silence.
inline float interpolateSample16(float position, const int16_t* table, int count)
{
    if (!(position >= 0.0f) || position >= float(count - 2))
        return 0.0f;
    const int i = int(position);
    if (i >= count - 2)
        return 0.0f;
    const float t = position - float(i);
    return (float(table[i]) * (1.0f - t) + float(table[i + 1]) * t) / 32767.0f;
}

} // namespace kqv
