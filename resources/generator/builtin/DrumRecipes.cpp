/*
 * Implements the drum recipes declared in the header. Each recipe takes a zeroed buffer from
 * silence and fills it sample by sample from sines, square waves and a DeterministicNoise seeded
 * by the recipe. It then shapes the buffer with the SynthesisKit filters and hands it to finish,
 * which high-passes at 15 Hz, fades the tail and normalises to a peak chosen per recipe.
 * stereoPair builds two channels from one seed-taking recipe. registerBuiltInSample stores a file
 * name and a maker as a SampleFileAsset; the maker runs only when the generator later writes the
 * files.
 */
#include "builtin/DrumRecipes.h"

#include "AssetRegistry.h"
#include "SynthesisKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kqvgen::drums {
namespace {

// Sign of the sine, so a phase of exactly 0 gives +1; a ±1 wave with period 2π.
double square(double phase)
{
    return std::sin(phase) >= 0.0 ? 1.0 : -1.0;
}

// Phase step of one sample at hz.
double step(double hz)
{
    // For example, 441 Hz gives 2π·441/44100 ≈ 0.0628 rad per sample, a cycle every 100 samples.
    return 2.0 * kPi * hz / kRate;
}

Signal silence(double seconds)
{
    // At least one sample, so a tiny or zero length such as 0.00001 s (0.441, truncated to 0)
    // still gives a non-empty buffer.
    return Signal(size_t(std::max(1, samplesOf(seconds))), 0.0);
}

} // namespace

int samplesOf(double seconds)
{
    // Truncates, so 0.6 s gives 26460 samples and 0.00002 s gives 0.
    return int(seconds * kRate);
}

void fadeOut(Signal& x, double seconds)
{
    // Gain falls linearly from 1 on the first faded sample to exactly 0 on the last; for n = 5 the
    // gains are 1, 0.75, 0.5, 0.25, 0.
    const int n = std::min(int(x.size()), std::max(2, samplesOf(seconds)));
    const int start = int(x.size()) - n;
    for (int i = 0; i < n; ++i)
        x[size_t(start + i)] *= double(n - 1 - i) / double(n - 1);
}

Signal finish(Signal x, double peak)
{
    onePoleHighPass(x, 15.0, kRate);
    // The fade takes the last fifth, so no hit ends abruptly.
    fadeOut(x, std::max(0.01, 0.2 * double(x.size()) / kRate));
    // Normalising last makes the final peak exactly peak after the fade; an all-zero signal stays
    // zero.
    normalise(x, peak);
    return x;
}

Signal kick(const Kick& k)
{
    Signal x = silence(k.seconds);
    DeterministicNoise noise(k.seed);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        // Exponential glide; with the defaults at t = 0.03 s, 52 + 108·e⁻¹ ≈ 91.7 Hz.
        const double hz = k.endHz + (k.startHz - k.endHz) * std::exp(-t / k.sweepTime);
        // Accumulating the phase keeps the waveform continuous while the pitch changes.
        phase += step(hz);
        // Dividing by tanh(drive) puts the body's peak back at 1 whatever the drive.
        const double body = std::tanh(k.drive * std::sin(phase)) / std::tanh(k.drive);
        // Click: a 2 ms bright pulse with a little noise.
        const double click = k.clickLevel * std::exp(-t / 0.0012) * (0.7 * std::cos(step(2800.0) * double(i))
                                                                    + 0.3 * noise.next());
        // Linear ramp over 0.8 ms (about 35 samples) to avoid a step at the start.
        const double attack = std::min(1.0, t / 0.0008);
        x[i] = attack * body * std::exp(-t / k.decayTime) + click;
    }
    return finish(x, 0.95);
}

Signal snare(const Snare& s)
{
    Signal tone = silence(s.seconds);
    Signal rattle = silence(s.seconds);
    DeterministicNoise noise(s.seed);
    for (size_t i = 0; i < tone.size(); ++i) {
        const double t = double(i) / kRate;
        // Both tones start 15% high and settle back with a 10 ms time constant.
        const double bend = 1.0 + 0.15 * std::exp(-t / 0.01);
        tone[i] = (0.6 * std::sin(step(s.lowHz * bend) * double(i)) + 0.4 * std::sin(step(s.highHz * bend) * double(i)))
                  * std::exp(-t / s.toneDecay);
        rattle[i] = noise.next() * std::exp(-t / s.noiseDecay);
    }
    onePoleHighPass(rattle, s.noiseCutoff, kRate);
    onePoleLowPass(rattle, 9000.0, kRate);
    // Unit peak after filtering makes noiseLevel the rattle's level relative to the tone, whatever
    // the filters removed.
    normalise(rattle, 1.0);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] += s.noiseLevel * rattle[i];
    return finish(tone, 0.9);
}

Signal membrane(const Membrane& m)
{
    Signal x = silence(m.seconds);
    Signal slap = silence(m.seconds);
    DeterministicNoise noise(m.seed);
    double phase = 0.0;
    double ringPhase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = m.hz * (1.0 + m.pitchDrop * std::exp(-t / m.dropTime));
        phase += step(hz);
        ringPhase += step(hz * m.ringRatio);
        const double envelope = std::exp(-t / m.decayTime);
        // The ring partial carries both exponentials, a combined time constant of two thirds of
        // decayTime: 0.25 s gives about 0.167 s.
        x[i] = envelope * (std::sin(phase) + m.ringPartial * std::sin(ringPhase) * std::exp(-t / (2.0 * m.decayTime)));
        slap[i] = noise.next() * std::exp(-t / 0.006);
    }
    bandPass(slap, m.slapHz, 1.5, kRate);
    // The 6 ms noise burst is band-passed and then scaled so slapLevel is its absolute peak.
    normalise(slap, m.slapLevel);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += slap[i];
    return finish(x, 0.9);
}

Signal rimShot(double lowHz, double highHz, double decayTime, uint64_t seed)
{
    Signal x = silence(0.12);
    DeterministicNoise noise(seed);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const double tones = 0.5 * std::sin(step(lowHz) * double(i)) + 0.7 * std::sin(step(highHz) * double(i));
        x[i] = tones * std::exp(-t / decayTime) + 0.6 * noise.next() * std::exp(-t / 0.0015);
    }
    // Q 1.2 at highHz favours the upper tone and the click over the lower tone.
    bandPass(x, highHz, 1.2, kRate);
    onePoleHighPass(x, 300.0, kRate);
    return finish(x, 0.9);
}

Signal claves(double hz, double decayTime)
{
    // Eight time constants, capped at 0.3 s; for example, a decay of 0.02 s gives 0.16 s.
    Signal x = silence(std::min(0.3, 8.0 * decayTime));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        x[i] = std::sin(step(hz) * double(i)) * std::exp(-t / decayTime) * std::min(1.0, t / 0.0003);
    }
    return finish(x, 0.85);
}

Signal clap(const Clap& c)
{
    Signal x = silence(c.seconds);
    DeterministicNoise noise(c.seed);
    // With the defaults (4 bursts, 11 ms spacing), short bursts start at 0, 11 and 22 ms and the
    // tail starts at 33 ms; a single burst is tail only.
    const double tailStart = c.spacing * (c.bursts - 1);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        double envelope = 0.0;
        for (int b = 0; b < c.bursts - 1; ++b) {
            const double since = t - b * c.spacing;
            if (since >= 0.0)
                envelope = std::max(envelope, std::exp(-since / 0.0025));
        }
        if (t >= tailStart)
            envelope = std::max(envelope, std::exp(-(t - tailStart) / c.tailDecay));
        x[i] = noise.next() * envelope;
    }
    bandPass(x, c.centreHz, 2.2, kRate);
    onePoleHighPass(x, 500.0, kRate);
    return finish(x, 0.9);
}

Signal shaker(double attack, double decayTime, double cutoffHz, int shakes, double seconds, uint64_t seed)
{
    Signal x = silence(seconds);
    DeterministicNoise noise(seed);
    // For example, 0.3 s with 3 shakes gives 0.1 s periods; the index is clamped so the last shake
    // runs to the end.
    const double period = seconds / std::max(1, shakes);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const int shake = std::min(shakes - 1, int(t / period));
        const double since = t - shake * period;
        const double level = shake == 0 ? 1.0 : 0.55;
        const double envelope = level * std::min(1.0, since / attack) * std::exp(-since / decayTime);
        x[i] = noise.next() * envelope;
    }
    onePoleHighPass(x, cutoffHz, kRate);
    // A second pass steepens the high-pass slope.
    onePoleHighPass(x, cutoffHz, kRate);
    // Beads rattle brightly, in a band above the cutoff and not beyond the
    // treble's top.
    bandPass(x, 1.6 * cutoffHz, 0.8, kRate);
    onePoleLowPass(x, 12000.0, kRate);
    return finish(x, 0.8);
}

Signal bell(const Bell& b)
{
    Signal x = silence(b.seconds);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const double tones = square(step(b.lowHz) * double(i)) + 0.8 * square(step(b.highHz) * double(i));
        // 60% of the level drops within about 12 ms and the remaining 40% rings on with decayTime.
        const double envelope = 0.6 * std::exp(-t / 0.012) + 0.4 * std::exp(-t / b.decayTime);
        x[i] = tones * envelope * std::min(1.0, t / 0.0005);
    }
    bandPass(x, b.centreHz, 1.3, kRate);
    // Softens the square waves' upper harmonics left above the band.
    onePoleLowPass(x, 6000.0, kRate);
    return finish(x, 0.85);
}

Signal metal(const Metal& m)
{
    // Ratios of the six oscillators to the base frequency, far from any
    // harmonic series, so their sum sounds metallic.
    static constexpr double kRatios[6] = {1.0, 1.4826, 1.8003, 2.5463, 2.6303, 3.8967};
    Signal x = silence(m.seconds);
    DeterministicNoise noise(m.seed);
    for (size_t i = 0; i < x.size(); ++i) {
        double sum = 0.0;
        for (double ratio : kRatios)
            sum += square(step(m.baseHz * ratio) * double(i));
        // Dividing by six keeps the sum of the oscillators within ±1.
        x[i] = sum / 6.0 + m.noiseLevel * noise.next();
    }
    bandPass(x, m.centreHz, 0.9, kRate);
    onePoleHighPass(x, m.highPassHz, kRate);
    onePoleHighPass(x, m.highPassHz, kRate);
    onePoleLowPass(x, 14000.0, kRate);
    // Filtering happens before the envelope, and unit peak makes tailLevel and bellLevel relative
    // to it; the envelope starts at 1 + tailLevel.
    normalise(x, 1.0);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        const double envelope = std::exp(-t / m.decayTime) + m.tailLevel * std::exp(-t / m.tailDecay);
        const double bellTone = m.bellLevel
                                * (std::sin(step(m.bellHz) * double(i)) + 0.6 * std::sin(step(m.bellHz * 2.61) * double(i)))
                                * std::exp(-t / (0.6 * m.tailDecay));
        x[i] = x[i] * envelope * std::min(1.0, t / 0.0004) + bellTone;
    }
    return finish(x, 0.85);
}

Signal whistle(double hz, double seconds, uint64_t seed)
{
    Signal x = silence(seconds);
    DeterministicNoise noise(seed);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        // A 3% vibrato at 28 Hz, with the phase accumulated so the pitch swing stays smooth.
        phase += step(hz * (1.0 + 0.03 * std::sin(2.0 * kPi * 28.0 * t)));
        // 20 ms fade-in, and a 50 ms fade-out that reaches zero at seconds.
        const double envelope = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.05);
        x[i] = envelope * (std::sin(phase) + 0.08 * noise.next());
    }
    return finish(x, 0.7);
}

Signal rattle(int ticks, double resonanceHz, double seconds, uint64_t seed)
{
    Signal x = silence(seconds);
    DeterministicNoise noise(seed);
    double at = 0.0;
    double gap = 0.018;
    for (int k = 0; k < ticks; ++k) {
        const size_t start = size_t(samplesOf(at));
        const double level = std::exp(-at / (0.35 * seconds));
        // Each tick is 4 ms (176 samples) of noise with a 1 ms decay; the bound drops ticks that
        // fall beyond the buffer.
        for (size_t j = 0; j < size_t(samplesOf(0.004)) && start + j < x.size(); ++j)
            x[start + j] += level * noise.next() * std::exp(-double(j) / kRate / 0.001);
        at += gap;
        // Gaps grow by 12%: 18, 20.16, 22.58 ms and so on.
        gap *= 1.12;
    }
    bandPass(x, resonanceHz, 4.0, kRate);
    return finish(x, 0.85);
}

Signal chime(int notes, double topHz, double seconds)
{
    Signal x = silence(seconds);
    const double spacing = 0.5 * seconds / std::max(1, notes);
    for (int k = 0; k < notes; ++k) {
        // Each note is 1.5 semitones below the one before; for example, topHz 4000 at k = 2 gives
        // 4000·2^−0.25 ≈ 3364 Hz.
        const double hz = topHz * std::pow(2.0, -double(k) / 12.0 * 1.5);
        // Notes start over the first half of the length and each rings on to the buffer's end,
        // summed with the others.
        const size_t start = size_t(samplesOf(k * spacing));
        for (size_t i = start; i < x.size(); ++i) {
            const double t = double(i - start) / kRate;
            x[i] += 0.5 * (std::sin(step(hz) * double(i - start)) + 0.4 * std::sin(step(hz * 2.76) * double(i - start)))
                    * std::exp(-t / 0.25);
        }
    }
    return finish(x, 0.8);
}

Channels stereoPair(const std::function<Signal(uint64_t seed)>& recipe, uint64_t seed)
{
    Signal right = recipe(seed + 1);
    // A factor of 0.94 is about −0.54 dB.
    for (double& v : right)
        v *= 0.94;
    return {recipe(seed), right};
}

void registerBuiltInSample(const std::string& fileName, std::function<Channels()> make, int bitsPerSample)
{
    // Case-sensitive; the name must be longer than ".aiff", so ".aiff" alone, ".AIFF" and ".aif"
    // all give WAV.
    const bool aiff = fileName.size() > 5 && fileName.compare(fileName.size() - 5, 5, ".aiff") == 0;
    SampleFileAsset asset;
    // Plain concatenation; no separator is added between kEmbeddedFolder and fileName.
    asset.relativePath = std::string(kEmbeddedFolder) + fileName;
    asset.format = aiff ? AudioFileFormat::Aiff : AudioFileFormat::Wav;
    asset.sampleRate = int(kRate);
    asset.bitsPerSample = bitsPerSample;
    asset.make = std::move(make);
    // make is stored, not run; no check is made for a file name that is already registered.
    sampleFileAssets().push_back(std::move(asset));
}

std::string indexedFileName(const std::string& prefix, int index, const std::string& extension)
{
    char digits[16];
    // Pads to at least two digits, so 7 gives "prefix_07.wav" and 123 stays three digits.
    std::snprintf(digits, sizeof digits, "%02d", index);
    return prefix + "_" + digits + "." + extension;
}

} // namespace kqvgen::drums
