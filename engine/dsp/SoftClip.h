#pragma once

namespace kqv {

// Rational soft clipper: x (27 + x^2) / (27 + 9 x^2), limited to -1..1
// beyond |x| = 3, where it meets the limit exactly.
inline float softClip(float x)
{
    if (x < -3.0f)
        return -1.0f;
    if (x > 3.0f)
        return 1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

} // namespace kqv
