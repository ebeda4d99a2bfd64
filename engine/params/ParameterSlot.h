#pragma once
// One engine parameter: its current value and a smoothed copy that follows it
// where the render loop asks for smoothing.

namespace kqv {

struct ParameterSlot {
    float value = 0.0f;      // current value, normally 0 to 1
    float smoothed = 0.0f;   // follows value by `smoothing` of the distance per advance
    float smoothing = 0.01f;

    // One smoothing step toward value; returns the new smoothed value.
    float advance()
    {
        smoothed = smoothed + (value - smoothed) * smoothing;
        return smoothed;
    }
};

} // namespace kqv
