#pragma once
// Coupled-form sine oscillator: c := c - s k, then s := s + c k with the new
// c, where k = increment * K. An increment of F Hz * (44100 / rate) runs at
// about F Hz; the voice reads the cosine part c.

namespace kqv {

struct CoupledOscillator {
    static constexpr double K = 0.000142207053469852;
    // The recursion stays stable for |k| < 2; higher increments are held
    // just below that so an extreme tune cannot make the output grow.
    static constexpr double kMaxStep = 1.99;

    double c = 1.0;
    double s = 0.0;
    double increment = 0.0;

    void restart()
    {
        c = 1.0;
        s = 0.0;
    }

    double next()
    {
        double k = increment * K;
        if (!(k < kMaxStep))
            k = (k != k) ? 0.0 : kMaxStep;
        else if (k < -kMaxStep)
            k = -kMaxStep;
        c -= s * k;
        s += c * k;
        return c;
    }
};

} // namespace kqv
