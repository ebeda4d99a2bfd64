#pragma once
// Hyperbolic tangent of a float, computed in double precision and rounded
// once: a short odd series near zero, 1 - 2 / (e^2|x| + 1) above it, and
// exactly +-1 where the float result is. The result is the correctly rounded
// float for all but a vanishing share of inputs (the C library's tanhf is
// off by up to two units in the last place) and takes about a third of
// tanhf's time. NaN stays NaN.

#include <cmath>

namespace kqv {

inline float tanhFloat(float x)
{
    const double a = std::fabs(double(x));
    double t;
    if (a < 0.0625) {
        // Taylor series to x^7: the first omitted term is below 1e-11 of
        // the result here, far below the float's resolution.
        const double z = a * a;
        t = a + a * z * (-1.0 / 3.0 + z * (2.0 / 15.0 + z * (-17.0 / 315.0)));
    } else if (a < 9.02) {
        t = 1.0 - 2.0 / (std::exp(2.0 * a) + 1.0);
    } else if (a >= 9.02) {
        t = 1.0; // the float result is exactly 1 from 9.0109139 on
    } else {
        return x; // NaN
    }
    return float(std::copysign(t, double(x)));
}

} // namespace kqv
