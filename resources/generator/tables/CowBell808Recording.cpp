// The 808 cow bell source: 66152 16-bit samples (1.5 s at 44.1 kHz) of two
// detuned square waves (540 and 800 Hz, band-limited) through a band-pass,
// with the bell's own decay: a loud short strike that falls into a softer
// ringing tail and ends in silence.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kLength = 66152;
constexpr double kRate = 44100.0;

// Square wave made of its odd harmonics below 20 kHz.
void addSquare(std::vector<double>& x, double frequency, double amplitude)
{
    for (int k = 1; k * frequency < 20000.0; k += 2) {
        const double w = 2.0 * kqvgen::kPi * k * frequency / kRate;
        const double a = amplitude * 4.0 / (kqvgen::kPi * k);
        for (int i = 0; i < kLength; ++i)
            x[size_t(i)] += a * std::sin(w * i);
    }
}

std::vector<double> makeCowBell()
{
    std::vector<double> x(kLength, 0.0);
    addSquare(x, 540.0, 1.0);
    addSquare(x, 800.0, 1.0);
    kqvgen::bandPass(x, 1100.0, 1.2, kRate);
    for (int i = 0; i < kLength; ++i) {
        const double t = i / kRate;
        const double attack = 1.0 - kqvgen::expDecay(t, 0.0005);
        const double envelope = 0.65 * kqvgen::expDecay(t, 0.015) + 0.35 * kqvgen::expDecay(t, 0.22);
        x[size_t(i)] *= attack * envelope;
    }
    constexpr int kFade = 2205;
    for (int i = 0; i < kFade; ++i)
        x[size_t(kLength - kFade + i)] *= 0.5 * (1.0 + std::cos(kqvgen::kPi * (i + 1) / kFade));
    kqvgen::normalise(x, 0.7 * 32767.0);
    return x;
}

const kqvgen::TableRegistration registration({"cowBell808Recording", kqvgen::TableType::Int16,
                                               "808 cow bell source with its own decay, 66152 samples at 44.1 kHz",
                                               makeCowBell});

} // namespace
