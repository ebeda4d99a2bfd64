#pragma once
// The 606 voices' oscillator: a pair of states rotated by a small angle each
// sample (c takes the old s, s takes the new c). With w a frequency in Hz
// times globalRateRatio it turns at about that frequency at any sample rate.

namespace kqv {

struct RotatingSinePair {
    static constexpr float kAngleScale = 1.42207053469852e-4f;

    float c = 1.0f;
    float s = 0.0f;

    void restart()
    {
        c = 1.0f;
        s = 0.0f;
    }

    void rotate(float w)
    {
        const float step = w * kAngleScale;
        c = c - s * step;
        s = s + c * step;
    }
};

} // namespace kqv
