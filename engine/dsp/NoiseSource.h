#pragma once
// White noise from a 32-bit linear congruential generator. Instances differ
// only by seed; the same seed gives the same sequence on every run.

#include <cstdint>

namespace kqv {

struct NoiseSource {
    float width = 10923.0f;
    float gain = 3.0518509e-5f; // 1 / 32767
    float lastOutput = 0.0f;
    uint32_t seed = 0;

    NoiseSource() = default;
    explicit NoiseSource(uint32_t initialSeed) : seed(initialSeed) {}

    // Output lies between -0.99997 and 1.0002 with the default width and gain.
    float next()
    {
        seed = seed * 196314165u + 907633515u;
        const double u = double(seed) / 4294967296.0;
        lastOutput = float((6.0 * u * width - 3.0 * (width - 1.0)) * gain);
        return lastOutput;
    }
};

} // namespace kqv
