#pragma once
// Chamberlin state-variable filter run twice per input sample.

namespace kqv {

struct SvfSection {
    float q = 1.0f;   // damping
    float f = 0.0f;   // frequency coefficient
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;

    void process(float input)
    {
        band = band + f * (input - q * band - low);
        low = low + f * band;
        high = input - q * band - low;
        band = band + f * high;
        low = low + f * band;
    }
};

} // namespace kqv
