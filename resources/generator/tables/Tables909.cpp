// Tables of the 909 bass drum voice: the body cycle and the click it plays
// until the factory sample files are loaded in their place.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace kqvgen {
namespace {

constexpr double kRate = 44100.0;

// One cycle of a low, slightly rounded sine: 800 samples, 55.125 Hz at
// normal speed. It starts and ends at zero, where the voice's interpolation
// reads nothing anyway.
std::vector<double> bassDrumBody()
{
    constexpr int n = 800;
    const double shape = 1.4;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = 0.9 * std::tanh(shape * std::sin(2.0 * kPi * i / n)) / std::tanh(shape);
    return x;
}

// A short sharp transient: a steep initial pulse followed by a few
// milliseconds of bright, quickly decaying noise.
std::vector<double> bassDrumClick()
{
    constexpr int n = 480;
    DeterministicNoise noise(0x909C11C4u);
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i);
        const double pulse = std::exp(-t / 4.0) * std::cos(2.0 * kPi * 3200.0 * t / kRate);
        x[size_t(i)] = 0.8 * pulse + 0.5 * noise.next() * expDecay(t, 45.0);
    }
    onePoleHighPass(x, 600.0, kRate);
    for (int i = n - 64; i < n; ++i)
        x[size_t(i)] *= double(n - 1 - i) / 63.0; // fade to silence
    normalise(x, 0.9);
    return x;
}

const TableRegistration body({"BassDrum909Body", TableType::Float,
                              "909 bass drum body: one cycle of a low sine-like wave, 800 samples", bassDrumBody});
const TableRegistration click({"BassDrum909Click", TableType::Float,
                               "909 bass drum click: a short sharp transient at 44.1 kHz", bassDrumClick});

} // namespace
} // namespace kqvgen
