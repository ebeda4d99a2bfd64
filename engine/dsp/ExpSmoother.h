#pragma once
// One-pole exponential smoother in double precision. The step factor
// 1 - (1 - c)^n is cached for the last two coefficient and step count pairs
// (a coefficient that alternates between two values, as one read from a
// guarded envelope does, still hits), which gives the same result as
// computing it every time.

#include <cmath>

namespace kqv {

struct ExpSmoother {
    double value = 0.0;
    double guard = 1e-5;

    // Moves value toward target by 1 - (1 - c)^n of the distance and returns
    // it. n is globalRateRatio for a coefficient given per 44.1 kHz sample, or 1.
    double next(double target, double c, double n) { return nextWithFactor(target, stepFactor(c, n)); }

    // The step factor 1 - (1 - c)^n that next uses.
    double stepFactor(double c, double n)
    {
        if (c == cache[0].coefficient && n == cache[0].steps)
            return cache[0].factor;
        if (c == cache[1].coefficient && n == cache[1].steps)
            return cache[1].factor;
        cache[1] = cache[0];
        cache[0] = {c, n, 1.0 - std::exp(n * std::log(1.0 - c))};
        return cache[0].factor;
    }

    // next with a step factor from stepFactor (of this or another smoother).
    double nextWithFactor(double target, double factor)
    {
        value = value + factor * (target + guard - value);
        guard = -guard;
        return value;
    }

private:
    struct CachedFactor {
        double coefficient;
        double steps;
        double factor;
    };
    CachedFactor cache[2] = {{-1.0, -1.0, 0.0}, {-1.0, -1.0, 0.0}};
};

} // namespace kqv
