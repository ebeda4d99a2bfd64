#pragma once
// The engine's own seedable pseudo-random generator, used in place of the C
// runtime's rand(): allocation-free, lock-free, the same sequence for the same
// seed on every platform.

#include <cstdint>

namespace kqv {

class EngineRandom {
public:
    static constexpr uint32_t kDefaultSeed = 0x4B515631u; // "KQV1"

    explicit EngineRandom(uint32_t seed = kDefaultSeed) { setSeed(seed); }

    void setSeed(uint32_t seed) { state = seed ? seed : kDefaultSeed; }

    // Uniform 31-bit value, like rand() with RAND_MAX 2^31 - 1.
    int next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state & 0x7FFFFFFFu);
    }

private:
    uint32_t state = kDefaultSeed;
};

// The process-wide generator used where the program draws random values
// without an engine at hand (pattern randomizing).
EngineRandom& processRandom();

} // namespace kqv
