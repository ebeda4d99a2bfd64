// The 808 bass drum's click: 263 samples (6 ms at 44.1 kHz) of a sharp
// transient, a spike with a fast-dying 1.6 kHz ring and a little noise, that
// ends in silence.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace {

std::vector<double> makeBassDrumClick()
{
    constexpr int kLength = 263;
    constexpr double kRate = 44100.0;
    kqvgen::DeterministicNoise noise(0x808BDC11ull);
    std::vector<double> x(kLength);
    for (int i = 0; i < kLength; ++i) {
        const double t = i / kRate;
        x[size_t(i)] = kqvgen::expDecay(t, 0.0003)
                     + 0.45 * std::sin(2.0 * kqvgen::kPi * 1600.0 * t) * kqvgen::expDecay(t, 0.0012)
                     + 0.25 * noise.next() * kqvgen::expDecay(t, 0.0006);
    }
    kqvgen::onePoleHighPass(x, 100.0, kRate);
    // Raised-cosine fade over the last 40 samples, reaching exactly 0.
    constexpr int kFade = 40;
    for (int i = 0; i < kFade; ++i)
        x[size_t(kLength - kFade + i)] *= 0.5 * (1.0 + std::cos(kqvgen::kPi * (i + 1) / kFade));
    kqvgen::normalise(x, 0.8);
    return x;
}

const kqvgen::TableRegistration registration({"bassDrum808Click", kqvgen::TableType::Float,
                                               "808 bass drum click, 263 samples at 44.1 kHz", makeBassDrumClick});

} // namespace
