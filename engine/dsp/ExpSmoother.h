#pragma once
// One-pole exponential smoother in double precision. The step factor
// 1 - (1 - c)^n is cached for the last coefficient and step count, which
// gives the same result as computing it every time.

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
        if (c != cachedCoefficient || n != cachedSteps) {
            cachedCoefficient = c;
            cachedSteps = n;
            cachedFactor = 1.0 - std::exp(n * std::log(1.0 - c));
        }
        return cachedFactor;
    }

    // next with a step factor from stepFactor (of this or another smoother
    // with the same coefficient and step count).
    double nextWithFactor(double target, double factor)
    {
        value = value + factor * (target + guard - value);
        guard = -guard;
        return value;
    }

private:
    double cachedCoefficient = -1.0;
    double cachedSteps = -1.0;
    double cachedFactor = 0.0;
};

} // namespace kqv
