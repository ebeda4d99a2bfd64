// Tables of the 606 voices: the bass drum's click, the toms' two stick
// clicks and the twelve integer tables of the metal source.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace kqvgen {
namespace {

constexpr double kRate = 44100.0;

void fadeOut(std::vector<double>& x, int samples)
{
    const int n = int(x.size());
    for (int i = n - samples; i < n; ++i)
        if (i >= 0)
            x[size_t(i)] *= double(n - 1 - i) / double(samples - 1);
}

// A short click: a fast decaying tone burst with some noise, ending in silence.
std::vector<double> click(int length, double toneHz, double toneDecay, double noiseDecay, double noiseCentreHz,
                          uint64_t seed, double peak)
{
    DeterministicNoise noise(seed);
    std::vector<double> tone(static_cast<size_t>(length)), hiss(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double t = double(i);
        tone[size_t(i)] = std::sin(2.0 * kPi * toneHz * t / kRate) * expDecay(t, toneDecay);
        hiss[size_t(i)] = noise.next() * expDecay(t, noiseDecay);
    }
    bandPass(hiss, noiseCentreHz, 1.5, kRate);
    normalise(hiss, 1.0);
    std::vector<double> x(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        x[size_t(i)] = 0.7 * tone[size_t(i)] + 0.4 * hiss[size_t(i)];
    fadeOut(x, length / 8);
    normalise(x, peak);
    return x;
}

// The metal source loops each table one value per control step (44.1 kHz),
// so a table holding one period of a square wave plays that square as one
// partial of the metallic sum. Values are 16-bit scaled (+-16384 is half of
// full scale); the voice converts them. Tables 3 to 8 are the ones played:
// six inharmonic partials in the manner of the analog cymbal oscillators.
constexpr double kMetalFrequencies[12] = {
    245.0, 306.0, 365.0,                       // alternative voicing, not played
    205.3, 304.4, 369.6, 522.7, 540.0, 800.0, // the played partials
    415.0, 437.0, 619.0,                       // alternative voicing, not played
};
constexpr double kMetalAmplitude = 16384.0;

std::vector<double> metalSquare(double frequency)
{
    const int period = int(std::lround(kRate / frequency));
    std::vector<double> x(static_cast<size_t>(period));
    for (int i = 0; i < period; ++i)
        x[size_t(i)] = (2 * i < period) ? kMetalAmplitude : -kMetalAmplitude;
    return x;
}

const TableRegistration bdClick({"Bd606Click", TableType::Float, "606 bass drum click, 832 samples",
                                 [] { return click(832, 1700.0, 40.0, 25.0, 3000.0, 0x606B0D01u, 0.8); }});
const TableRegistration percClick0({"Perc606Click0", TableType::Float, "606 low tom stick click, 278 samples",
                                    [] { return click(278, 1100.0, 30.0, 20.0, 2500.0, 0x606A0C10u, 0.5); }});
const TableRegistration percClick1({"Perc606Click1", TableType::Float, "606 high tom stick click, 243 samples",
                                    [] { return click(243, 1400.0, 25.0, 18.0, 3200.0, 0x606A0C11u, 0.5); }});

struct MetalTables {
    MetalTables()
    {
        for (int i = 0; i < 12; ++i) {
            const double f = kMetalFrequencies[i];
            tableAssets().push_back({"Metal606Table" + std::to_string(i), TableType::Int32,
                                     "606 metal source table " + std::to_string(i)
                                         + ": one period of a square partial, 16-bit scaled",
                                     [f] { return metalSquare(f); }});
        }
    }
};
const MetalTables metalTables;

} // namespace
} // namespace kqvgen
