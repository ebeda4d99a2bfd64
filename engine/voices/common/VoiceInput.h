#pragma once
// Helpers every analog voice uses to read its inputs safely: the counter
// value of a voice that has not been hit yet, clamping of setter values and
// the accent amount read at a hit.

#include <cstdint>

namespace kqv {

// sampleCounter of a voice that has never been triggered: beyond every
// voice's limit at any sample rate, so a fresh voice stays silent.
constexpr int32_t kIdleSampleCounter = INT32_MAX;

// x limited to [lo, hi]; NaN gives lo. Keeps a voice stable whatever value
// a setter receives.
inline float clampInput(float x, float lo, float hi)
{
    if (!(x >= lo))
        return lo;
    if (x > hi)
        return hi;
    return x;
}

// A trigger velocity of 2 or more is an accented hit.
inline bool isAccentedHit(int velocity)
{
    return velocity >= 2;
}

// The accent amount a voice applies, limited to 0..2 (NaN gives 0).
inline float usableAccent(float accent)
{
    return clampInput(accent, 0.0f, 2.0f);
}

} // namespace kqv
