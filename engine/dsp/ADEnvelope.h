#pragma once
// Linear attack, exponential decay envelope.

#include <cstdint>

namespace kqv {

struct ADEnvelope {
    int32_t stage = 0; // 0 attack, 1 decay, other values hold
    float value = 0.0f;
    float attackIncrement = 0.0f;
    float decayCoefficient = 0.0f;
    float guard = 1e-8f;

    float next()
    {
        if (stage == 0) {
            value += attackIncrement;
            if (value > 0.99f)
                stage = 1;
        } else if (stage == 1) {
            value = (value + guard) * (1.0f - decayCoefficient);
            guard = -guard;
        }
        return value;
    }
};

} // namespace kqv
