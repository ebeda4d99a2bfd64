/*
 * Converts float samples to clamped 16-bit table entries.
 */
#include "dsp/Sample16.h"

namespace kqv {

std::unique_ptr<int16_t[]> makeSample16(const float* source, int count)
{
    if (count < 0)
        count = 0;
    std::unique_ptr<int16_t[]> table(new int16_t[size_t(count)]);
    for (int i = 0; i < count; ++i) {
        float v = source[i] * 32767.0f;
        // The negated test also catches NaN, which becomes 0; -2.0 scales to -65534 and clamps to
        // -32768.
        if (!(v > -32768.0f))
            v = (v != v) ? 0.0f : -32768.0f;
        else if (v > 32767.0f)
            v = 32767.0f;
        table[i] = int16_t(v);
    }
    return table;
}

} // namespace kqv
