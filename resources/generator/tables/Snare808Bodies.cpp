// The 808 snare's two drum bodies, 7781 samples (176 ms at 44.1 kHz) each:
// two damped drum modes whose pitch drops slightly after the hit. The first
// body is tuned low (180 and 330 Hz), the second high (238 and 440 Hz); the
// snare's tone control mixes them. Both end in silence.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kLength = 7781;
constexpr double kRate = 44100.0;

struct DrumMode {
    double frequency;   // settled frequency, Hz
    double amplitude;
    double decaySeconds; // time constant of the amplitude
};

std::vector<double> makeBody(const DrumMode (&modes)[2])
{
    std::vector<double> x(kLength, 0.0);
    for (const DrumMode& mode : modes) {
        double phase = 0.0;
        for (int i = 0; i < kLength; ++i) {
            const double t = i / kRate;
            // Starts 12 % sharp and settles within about 10 ms.
            const double f = mode.frequency * (1.0 + 0.12 * kqvgen::expDecay(t, 0.008));
            const double attack = 1.0 - kqvgen::expDecay(t, 0.0004);
            x[size_t(i)] += mode.amplitude * attack * kqvgen::expDecay(t, mode.decaySeconds) * std::sin(phase);
            phase += 2.0 * kqvgen::kPi * f / kRate;
        }
    }
    constexpr int kFade = 441;
    for (int i = 0; i < kFade; ++i)
        x[size_t(kLength - kFade + i)] *= 0.5 * (1.0 + std::cos(kqvgen::kPi * (i + 1) / kFade));
    kqvgen::normalise(x, 0.33);
    return x;
}

std::vector<double> makeLowBody()
{
    const DrumMode modes[2] = {{180.0, 1.0, 0.040}, {330.0, 0.55, 0.025}};
    return makeBody(modes);
}

std::vector<double> makeHighBody()
{
    const DrumMode modes[2] = {{238.0, 1.0, 0.035}, {440.0, 0.6, 0.022}};
    return makeBody(modes);
}

const kqvgen::TableRegistration lowBody({"snare808Body1", kqvgen::TableType::Float,
                                         "808 snare body tuned low, 7781 samples at 44.1 kHz", makeLowBody});
const kqvgen::TableRegistration highBody({"snare808Body2", kqvgen::TableType::Float,
                                          "808 snare body tuned high, 7781 samples at 44.1 kHz", makeHighBody});

} // namespace
