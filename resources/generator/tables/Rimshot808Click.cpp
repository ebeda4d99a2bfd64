// The 808 rim shot's click: 161 samples (3.7 ms at 44.1 kHz) of the hit's
// first crack, a noise spike over the rim's three partials, ending in silence.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace {

std::vector<double> makeRimshotClick()
{
    constexpr int kLength = 161;
    constexpr double kRate = 44100.0;
    kqvgen::DeterministicNoise noise(0x808125C1ull);
    std::vector<double> x(kLength);
    for (int i = 0; i < kLength; ++i) {
        const double t = i / kRate;
        const double w = 2.0 * kqvgen::kPi * t;
        const double ring = 0.8 * std::sin(w * 1744.0) + 0.5 * std::sin(w * 861.0) + 0.4 * std::sin(w * 450.0);
        x[size_t(i)] = ring * kqvgen::expDecay(t, 0.001) + 0.6 * noise.next() * kqvgen::expDecay(t, 0.0003);
    }
    kqvgen::onePoleHighPass(x, 200.0, kRate);
    constexpr int kFade = 24;
    for (int i = 0; i < kFade; ++i)
        x[size_t(kLength - kFade + i)] *= 0.5 * (1.0 + std::cos(kqvgen::kPi * (i + 1) / kFade));
    kqvgen::normalise(x, 0.9);
    return x;
}

const kqvgen::TableRegistration registration({"rimshot808Click", kqvgen::TableType::Float,
                                               "808 rim shot click, 161 samples at 44.1 kHz", makeRimshotClick});

} // namespace
