// The built-in buffers of the 909 bass drum voice: "bd909_body.wav", a
// stereo file whose left channel is the body cycle the voice plays (one cycle
// of a driven sine, 800 samples, 55.125 Hz at normal speed; the right channel
// holds a rounder cycle of the same length), and "bd909_click.wav", the mono
// click. 16-bit WAV at 44.1 kHz.

#include "builtin/DrumRecipes.h"

#include "SynthesisKit.h"

#include <cmath>

namespace kqvgen::drums {
namespace {

constexpr int kCycleLength = 800;

// One cycle that starts and ends at zero; drive shapes it from sine-like
// towards square-like.
Signal cycle(double drive, double level)
{
    Signal x(kCycleLength);
    for (int i = 0; i < kCycleLength; ++i) {
        const double s = std::sin(2.0 * kPi * i / kCycleLength);
        x[size_t(i)] = level * std::tanh(drive * s) / std::tanh(drive);
    }
    return x;
}

Signal click()
{
    constexpr int n = 520;
    DeterministicNoise noise(0x909B0C1Cu);
    Signal x(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i);
        const double pulse = std::exp(-t / 5.0) * std::cos(2.0 * kPi * 2900.0 * t / kRate);
        x[size_t(i)] = 0.85 * pulse + 0.45 * noise.next() * std::exp(-t / 50.0);
    }
    onePoleHighPass(x, 700.0, kRate);
    fadeOut(x, 64.0 / kRate);
    normalise(x, 0.9);
    return x;
}

const bool registered = [] {
    registerBuiltInSample("bd909_body.wav", [] { return Channels{cycle(1.8, 0.92), cycle(0.8, 0.9)}; });
    registerBuiltInSample("bd909_click.wav", [] { return Channels{click()}; });
    return true;
}();

} // namespace
} // namespace kqvgen::drums
