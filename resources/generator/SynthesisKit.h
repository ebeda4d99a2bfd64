#pragma once
// Small deterministic building blocks for the generated drum sounds: a fixed
// pseudo-random generator, envelopes and filters. Everything here gives the
// same numbers on every run, so generated files are reproducible.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kqvgen {

constexpr double kPi = 3.14159265358979323846;

// xorshift-style generator with a fixed seed per sound.
class DeterministicNoise {
public:
    explicit DeterministicNoise(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    // Uniform in [-1, 1).
    double next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    uint64_t state;
};

inline double expDecay(double t, double timeConstant)
{
    return std::exp(-t / timeConstant);
}

// One-pole low-pass / high-pass helpers on a whole signal.
inline void onePoleLowPass(std::vector<double>& x, double cutoffHz, double rate)
{
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate);
    double y = 0;
    for (double& v : x) {
        y += a * (v - y);
        v = y;
    }
}

inline void onePoleHighPass(std::vector<double>& x, double cutoffHz, double rate)
{
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate);
    double low = 0;
    for (double& v : x) {
        low += a * (v - low);
        v -= low;
    }
}

// Two-pole resonant band-pass, in place: a state-variable filter in its
// trapezoidal form with a prewarped centre, so the peak sits at centreHz at
// every centre below the Nyquist frequency and the filter stays stable there
// (gain q at the centre, falling 6 dB per octave on both sides). Centres at
// or above the Nyquist frequency are taken just below it.
inline void bandPass(std::vector<double>& x, double centreHz, double q, double rate)
{
    const double centre = std::min(centreHz, 0.49 * rate);
    const double g = std::tan(kPi * centre / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    double s1 = 0, s2 = 0; // the two integrators' states
    for (double& v : x) {
        const double v3 = v - s2;
        const double band = a1 * s1 + a2 * v3;
        const double low = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0 * band - s1;
        s2 = 2.0 * low - s2;
        v = band;
    }
}

// Scales so that the largest magnitude is `peak`.
inline void normalise(std::vector<double>& x, double peak)
{
    double m = 0;
    for (double v : x)
        m = std::max(m, std::fabs(v));
    if (m > 0)
        for (double& v : x)
            v *= peak / m;
}

} // namespace kqvgen
