// The 808 cymbal's noise loop: 63078 16-bit samples (1.43 s at 44.1 kHz) of
// bright metallic noise: high-passed white noise and a cluster of inharmonic
// partials between 3 and 12 kHz. Every partial completes a whole number of
// cycles and the noise is filtered as a loop, so the end joins the start
// without a click.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kLength = 63078;
constexpr double kRate = 44100.0;

std::vector<double> makeCymbalNoise()
{
    kqvgen::DeterministicNoise random(0x808C7A1Bull);

    // White noise, high-passed as a loop: filter two rounds and keep the
    // second, whose start follows on from the end of the first.
    std::vector<double> loop(size_t(2 * kLength));
    for (int i = 0; i < kLength; ++i)
        loop[size_t(i)] = loop[size_t(i + kLength)] = random.next();
    for (int pass = 0; pass < 3; ++pass)
        kqvgen::onePoleHighPass(loop, 4000.0, kRate);
    std::vector<double> x(loop.begin() + kLength, loop.end());
    kqvgen::normalise(x, 1.0);

    // Metallic partials, each a whole number of cycles per loop.
    constexpr int kPartials = 24;
    for (int p = 0; p < kPartials; ++p) {
        const double wanted = 3000.0 * std::pow(4.0, (p + 0.5 * (random.next() + 1.0)) / kPartials);
        const double cycles = std::round(wanted * kLength / kRate);
        const double phase = kqvgen::kPi * random.next();
        const double amplitude = 0.35 / std::sqrt(double(kPartials));
        for (int i = 0; i < kLength; ++i)
            x[size_t(i)] += amplitude * std::sin(2.0 * kqvgen::kPi * cycles * i / kLength + phase);
    }
    kqvgen::normalise(x, 0.5 * 32767.0);
    return x;
}

const kqvgen::TableRegistration registration({"cymbal808Noise", kqvgen::TableType::Int16,
                                               "808 cymbal noise loop, 63078 samples at 44.1 kHz", makeCymbalNoise});

} // namespace
