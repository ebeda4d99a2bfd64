// The factory 909 sample files of the data folder, "Samples/909/": kicks
// with their click, the snare's tonal body and noise, toms, rim shot, a clap
// burst train, hi-hats, crash and ride, nine kick variants and the two
// buffers of the 909 bass drum voice. All 16-bit PCM WAV at 44.1 kHz; the
// sample players' files are stereo, the rest mono.

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kqvgen {
namespace {

constexpr double kRate = 44100.0;
using Channels = std::vector<std::vector<double>>;

int samplesOf(double seconds)
{
    return int(seconds * kRate);
}

// Linear fade to zero over the last `seconds`.
void fadeOut(std::vector<double>& x, double seconds)
{
    const int n = std::min(int(x.size()), std::max(1, samplesOf(seconds)));
    const int start = int(x.size()) - n;
    for (int i = 0; i < n; ++i)
        x[size_t(start + i)] *= double(n - 1 - i) / double(std::max(1, n - 1));
}

Channels stereo(const std::vector<double>& x)
{
    return {x, x};
}

Channels mono(const std::vector<double>& x)
{
    return {x};
}

// A short bright transient: a damped 3 kHz ping and a few milliseconds of
// high-passed noise.
std::vector<double> click(int n, uint64_t seed, double noiseTime)
{
    DeterministicNoise noise(seed);
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double ping = std::exp(-t / 0.0006) * std::cos(2.0 * kPi * 3000.0 * t);
        x[size_t(i)] = 0.8 * ping + 0.6 * noise.next() * std::exp(-t / noiseTime);
    }
    onePoleHighPass(x, 800.0, kRate);
    return x;
}

// A pitched drum body: a sine whose frequency falls from startHz to endHz,
// decaying, lightly driven, with an optional click on top.
struct DrumShape {
    double startHz;
    double endHz;
    double sweepTime; // seconds for the pitch fall to reach 1/e
    double decayTime; // seconds for the level to reach 1/e
    double clickLevel;
    double noiseLevel; // a little low-passed noise in the attack
    double seconds;
    uint64_t seed;
};

std::vector<double> drum(const DrumShape& d)
{
    const int n = samplesOf(d.seconds);
    std::vector<double> x(static_cast<size_t>(n));
    double phase = 0.0;
    const double drive = 1.6;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double f = d.endHz + (d.startHz - d.endHz) * std::exp(-t / d.sweepTime);
        phase += 2.0 * kPi * f / kRate;
        const double body = std::sin(phase) * std::exp(-t / d.decayTime);
        x[size_t(i)] = std::tanh(drive * body) / std::tanh(drive);
    }
    if (d.noiseLevel > 0.0) {
        DeterministicNoise noise(d.seed ^ 0x5A5Au);
        std::vector<double> hiss(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            hiss[size_t(i)] = noise.next() * std::exp(-(i / kRate) / 0.03);
        onePoleLowPass(hiss, 3000.0, kRate);
        for (int i = 0; i < n; ++i)
            x[size_t(i)] += d.noiseLevel * hiss[size_t(i)];
    }
    if (d.clickLevel > 0.0) {
        const std::vector<double> c = click(std::min(n, samplesOf(0.02)), d.seed, 0.002);
        for (size_t i = 0; i < c.size(); ++i)
            x[i] += d.clickLevel * c[i];
    }
    fadeOut(x, 0.01);
    normalise(x, 0.9);
    return x;
}

// Six detuned square waves, the metallic source of hats and cymbals.
std::vector<double> metal(int n, double scale)
{
    static const double partials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (double f : partials) {
            const double cycles = f * scale * i / kRate;
            sum += (cycles - std::floor(cycles)) < 0.5 ? 1.0 : -1.0;
        }
        x[size_t(i)] = sum / 6.0;
    }
    return x;
}

// Metal and noise, band-limited to the treble, under an exponential decay.
std::vector<double> cymbal(double decayTime, double seconds, double metalScale, double noiseMix, double highPassHz,
                           uint64_t seed)
{
    const int n = samplesOf(seconds);
    std::vector<double> x = metal(n, metalScale);
    DeterministicNoise noise(seed);
    for (double& v : x)
        v = (1.0 - noiseMix) * v + noiseMix * noise.next();
    onePoleHighPass(x, highPassHz, kRate);
    onePoleHighPass(x, highPassHz, kRate);
    // The metal rings in a band above the high-pass, as a real cymbal's, and
    // its brightness ends in the upper treble.
    bandPass(x, 1.4 * highPassHz, 0.9, kRate);
    onePoleLowPass(x, 12000.0, kRate);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double attack = std::min(1.0, t / 0.0005);
        x[size_t(i)] *= attack * std::exp(-t / decayTime);
    }
    fadeOut(x, std::min(0.05, seconds / 4.0));
    normalise(x, 0.85);
    return x;
}

Channels lowKick()
{
    return stereo(drum({150.0, 46.0, 0.035, 0.45, 0.0, 0.0, 1.2, 0x909B0001u}));
}

Channels kickClick()
{
    std::vector<double> x = click(samplesOf(0.03), 0x909C0003u, 0.003);
    fadeOut(x, 0.005);
    normalise(x, 0.9);
    return stereo(x);
}

// A kick tuned all the way up: short and high enough to serve as the snare's
// tonal body.
Channels highKick()
{
    return stereo(drum({330.0, 185.0, 0.012, 0.075, 0.35, 0.0, 0.4, 0x909B0100u}));
}

Channels tom(double hz, uint64_t seed)
{
    return stereo(drum({hz * 1.6, hz, 0.04, 0.22, 0.15, 0.25, 0.9, seed}));
}

Channels rimShot()
{
    const int n = samplesOf(0.12);
    DeterministicNoise noise(0x909E0001u);
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double ring = (0.6 * std::sin(2.0 * kPi * 480.0 * t) + 0.5 * std::sin(2.0 * kPi * 1650.0 * t))
                            * std::exp(-t / 0.009);
        x[size_t(i)] = ring + 0.4 * noise.next() * std::exp(-t / 0.0012);
    }
    onePoleHighPass(x, 250.0, kRate);
    fadeOut(x, 0.01);
    normalise(x, 0.9);
    return stereo(x);
}

// Band-passed noise under four quick bursts, the last one ringing out.
Channels clap()
{
    const int n = samplesOf(0.6);
    DeterministicNoise noise(0x909CA001u);
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x)
        v = noise.next();
    bandPass(x, 1150.0, 1.6, kRate);
    static const double bursts[4] = {0.0, 0.0105, 0.021, 0.0315};
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        double env = 0.0;
        for (int b = 0; b < 4; ++b) {
            if (t < bursts[b])
                continue;
            const double dt = t - bursts[b];
            env = b < 3 ? (dt < 0.0105 ? std::exp(-dt / 0.0025) : 0.0) : std::exp(-dt / 0.11);
        }
        x[size_t(i)] *= env;
    }
    onePoleHighPass(x, 500.0, kRate);
    fadeOut(x, 0.02);
    normalise(x, 0.9);
    return stereo(x);
}

Channels closedHat()
{
    return stereo(cymbal(0.03, 0.3, 2.0, 0.45, 6500.0, 0x909D0008u));
}

Channels openHat()
{
    return stereo(cymbal(0.28, 1.2, 2.0, 0.45, 6500.0, 0x909D0009u));
}

Channels crash()
{
    return stereo(cymbal(0.75, 2.5, 2.9, 0.6, 3500.0, 0x909D000Au));
}

// A bell-like ping of inharmonic partials over a metallic wash.
Channels ride()
{
    const int n = samplesOf(2.5);
    std::vector<double> wash = cymbal(1.1, 2.5, 3.7, 0.35, 5000.0, 0x909D000Bu);
    static const double bell[4] = {2430.0, 3610.0, 5120.0, 6870.0};
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        double ping = 0.0;
        for (double f : bell)
            ping += std::sin(2.0 * kPi * f * t);
        wash[size_t(i)] += 0.12 * ping * std::exp(-t / 0.5);
    }
    fadeOut(wash, 0.05);
    normalise(wash, 0.85);
    return stereo(wash);
}

Channels snareNoise()
{
    const int n = samplesOf(0.45);
    DeterministicNoise noise(0x909A0012u);
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = noise.next() * std::exp(-(i / kRate) / 0.075);
    onePoleHighPass(x, 1800.0, kRate);
    onePoleLowPass(x, 9000.0, kRate);
    fadeOut(x, 0.02);
    normalise(x, 0.9);
    return stereo(x);
}

// Nine kicks from low and long to high and short, each with a click.
Channels kickVariant(int j)
{
    const DrumShape shape{140.0 + 12.0 * j, 42.0 + 2.5 * j, 0.03 + 0.002 * j, 0.5 - 0.035 * j,
                          0.5 + 0.1 * (j % 4),        0.0,        0.9,       0x909B1000u + uint64_t(j)};
    return mono(drum(shape));
}

// One cycle of the bass drum body: a rounded low sine, 800 samples.
Channels bodyCycle()
{
    constexpr int n = 800;
    const double shape = 1.6;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = 0.9 * std::tanh(shape * std::sin(2.0 * kPi * i / n)) / std::tanh(shape);
    return mono(x);
}

// The click that the voice plays once at each hit.
Channels bodyClick()
{
    std::vector<double> x = click(400, 0x909C0005u, 0.0015);
    fadeOut(x, 0.0015);
    normalise(x, 0.9);
    return mono(x);
}

SampleFileAsset wav(const std::string& name, std::function<Channels()> make)
{
    SampleFileAsset asset;
    asset.relativePath = "Samples/909/" + name;
    asset.format = AudioFileFormat::Wav;
    asset.sampleRate = 44100;
    asset.bitsPerSample = 16;
    asset.make = std::move(make);
    return asset;
}

const SampleFileRegistration files[] = {
    SampleFileRegistration(wav("BD-Tune0-Attack0-Decay100-noclick-cycle_2.wav", lowKick)),
    SampleFileRegistration(wav("haze-bd909-click3.wav", kickClick)),
    SampleFileRegistration(wav("haze909-bd-tune100.wav", highKick)),
    SampleFileRegistration(wav("real909-lt.wav1", [] { return tom(95.0, 0x909E1003u); })),
    SampleFileRegistration(wav("real909-mt.wav", [] { return tom(135.0, 0x909E1004u); })),
    SampleFileRegistration(wav("real909-ht.wav", [] { return tom(185.0, 0x909E1005u); })),
    SampleFileRegistration(wav("909-RS.wav", rimShot)),
    SampleFileRegistration(wav("CP_2.wav", clap)),
    SampleFileRegistration(wav("CH_Decay100.wav", closedHat)),
    SampleFileRegistration(wav("OH_Decay100.wav", openHat)),
    SampleFileRegistration(wav("CR_Tune50.wav", crash)),
    SampleFileRegistration(wav("RD_Tune50.wav", ride)),
    SampleFileRegistration(wav("SD_noise.wav", snareNoise)),
    SampleFileRegistration(wav("BD0.wav", [] { return kickVariant(0); })),
    SampleFileRegistration(wav("BD1.wav", [] { return kickVariant(1); })),
    SampleFileRegistration(wav("BD2.wav", [] { return kickVariant(2); })),
    SampleFileRegistration(wav("BD3.wav", [] { return kickVariant(3); })),
    SampleFileRegistration(wav("BD4.wav", [] { return kickVariant(4); })),
    SampleFileRegistration(wav("BD5.wav", [] { return kickVariant(5); })),
    SampleFileRegistration(wav("BD6.wav", [] { return kickVariant(6); })),
    SampleFileRegistration(wav("BD7.wav", [] { return kickVariant(7); })),
    SampleFileRegistration(wav("BD8.wav", [] { return kickVariant(8); })),
    SampleFileRegistration(wav("Haze909_BD_Cycle.wav", bodyCycle)),
    SampleFileRegistration(wav("haze-bd909.wav-click-vs-noclick_2.wav", bodyClick)),
};

} // namespace
} // namespace kqvgen
