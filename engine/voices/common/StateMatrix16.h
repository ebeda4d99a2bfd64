#pragma once
// A 16 x 16 state record the cow bell keeps and resets without reading it.

#include <cstdint>

namespace kqv {

struct StateMatrix16 {
    int64_t values[16][16];
    int32_t counts[16][16];
    int32_t position;
    int32_t size;
    float gain;

    StateMatrix16() { reset(); }

    void reset()
    {
        for (auto& row : values)
            for (auto& v : row)
                v = 0;
        for (auto& row : counts)
            for (auto& v : row)
                v = 0;
        position = 0;
        size = 0;
        gain = 0.0f;
    }
};

} // namespace kqv
