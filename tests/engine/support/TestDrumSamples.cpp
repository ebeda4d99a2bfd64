/*
 * Writes the part, snare-noise and sample-set test sounds once per test program as WAV files in
 * one temporary folder, and hands out their paths. The folder lives in a function-local static, so
 * it is made on the first path request and removed at program exit; the returned paths stay valid
 * until then. loadTestSample decodes a file through the engine's reader, caches the two channels
 * by path, and gives a player copies.
 */
#include "support/TestDrumSamples.h"

#include "support/AudioFileBytes.h"
#include "support/TempFolder.h"
#include "samples/SampleFileReader.h"
#include "voices/players/PCMPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace kqvtest {
namespace {

constexpr double kRate = 44100.0;
constexpr int kSetPlayerCount = 32;

// Indexed by part 0..10 in the order of the trailing comments. The fields are tone Hz, tone decay,
// noise share, noise decay and length in seconds.
const TestSampleShape kPartShapes[11] = {
    {60.0, 0.25, 0.1, 0.01, 0.8},   // BD
    {200.0, 0.1, 0.5, 0.12, 0.5},   // SD
    {100.0, 0.3, 0.05, 0.02, 0.8},  // LT
    {140.0, 0.3, 0.05, 0.02, 0.8},  // MT
    {200.0, 0.3, 0.05, 0.02, 0.8},  // HT
    {500.0, 0.03, 0.2, 0.01, 0.2},  // RS
    {1000.0, 0.08, 0.8, 0.08, 0.4}, // CP
    {560.0, 0.15, 0.05, 0.02, 0.6}, // CB
    {3000.0, 0.5, 0.6, 0.5, 1.2},   // CY
    {4000.0, 0.25, 0.6, 0.25, 0.8}, // OH
    {5000.0, 0.04, 0.6, 0.04, 0.3}, // CH
};

// The 909 snare's second layer: noise alone.
const TestSampleShape kSnareNoiseShape = {200.0, 0.1, 1.0, 0.12, 0.5};

// Interleaved stereo 16-bit samples of a shape, both channels alike. The
// sound starts at full level on its first sample.
std::vector<int32_t> stereoSamples(const TestSampleShape& s, uint32_t seed)
{
    // Example: BD's 0.8 s gives 35280 frames, which is 70560 interleaved values.
    const int frames = int(s.lengthSeconds * kRate);
    std::vector<int32_t> out(size_t(2 * frames));
    for (int i = 0; i < frames; ++i) {
        // Linear congruential step. seed >> 8 keeps 24 bits, and dividing by 2^23 maps them to [0,
        // 2), so noise lies in [-1, 1).
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(seed >> 8) / 8388608.0 - 1.0;
        const double t = i / kRate;
        // The quarter-period phase turns the sine into a cosine, so the tone starts at its peak
        // rather than at zero.
        const double tone = std::sin(2.0 * M_PI * s.toneHz * t + 0.5 * M_PI) * std::exp(-t / s.toneSeconds);
        const double v = (1.0 - s.noiseShare) * tone + s.noiseShare * noise * std::exp(-t / s.noiseSeconds);
        // The 0.9 factor leaves headroom, and the clamp keeps any overshoot within -32767..32767.
        const int32_t q = int32_t(std::lround(std::clamp(0.9 * v, -1.0, 1.0) * 32767.0));
        out[size_t(2 * i)] = out[size_t(2 * i + 1)] = q;
    }
    return out;
}

struct SampleFiles {
    TempFolder folder;
    std::string parts[11];
    std::string sets[kSetPlayerCount];
    std::string snareNoise;

    SampleFiles()
    {
        // Each part gets seed 1234 + k, so the noise differs between parts but repeats identically
        // on every run.
        for (int k = 0; k < 11; ++k) {
            parts[k] = folder.file("part" + std::to_string(k) + ".wav");
            folder.write("part" + std::to_string(k) + ".wav",
                         wavFile(2, 16, stereoSamples(kPartShapes[k], 1234u + uint32_t(k))));
        }
        snareNoise = folder.file("snarenoise.wav");
        folder.write("snarenoise.wav", wavFile(2, 16, stereoSamples(kSnareNoiseShape, 99u)));
        for (int i = 0; i < kSetPlayerCount; ++i) {
            sets[i] = folder.file("set" + std::to_string(i) + ".wav");
            folder.write("set" + std::to_string(i) + ".wav",
                         wavFile(2, 16, stereoSamples({setPlayerToneHz(i), 0.15, 0.0, 0.01, 0.6}, 1u)));
        }
    }
};

const SampleFiles& sampleFiles()
{
    // Built on first use and destroyed at exit; TempFolder's destructor then removes the files.
    static const SampleFiles files;
    return files;
}

// Buffers share their read-only data, so a copy is cheap.
std::unique_ptr<kqv::SampleBuffer> copyOf(const kqv::SampleBuffer& b)
{
    return std::make_unique<kqv::SampleBuffer>(b);
}

} // namespace

const TestSampleShape& partSampleShape(int part)
{
    // Out-of-range parts are clamped: -1 gives BD and 11 gives CH.
    return kPartShapes[std::clamp(part, 0, 10)];
}

double setPlayerToneHz(int index)
{
    // Each index is a third of a semitone up: index 0 is 300 Hz, and index 31 is 300 * 2^(31/36),
    // about 545 Hz.
    return 300.0 * std::pow(2.0, index / 36.0);
}

const std::string& partSamplePath(int part)
{
    return sampleFiles().parts[std::clamp(part, 0, 10)];
}

const std::string& snareNoiseSamplePath()
{
    return sampleFiles().snareNoise;
}

const std::string& setPlayerSamplePath(int index)
{
    return sampleFiles().sets[std::clamp(index, 0, kSetPlayerCount - 1)];
}

void loadTestSample(kqv::PCMPlayer& player, const std::string& path, bool everyPair)
{
    // Decoded channels by path, kept for the life of the test program.
    static std::map<std::string, std::array<kqv::SampleBuffer, 2>> decoded;
    // Keyed by the path string, so one file reached through two different spellings is decoded
    // twice.
    auto found = decoded.find(path);
    if (found == decoded.end()) {
        found = decoded.emplace(path, std::array<kqv::SampleBuffer, 2>{}).first;
        for (int channel = 0; channel < 2; ++channel)
            kqv::readSampleFile(found->second[size_t(channel)], path.c_str(), channel);
    }
    // Pair p fills records 2p (left) and 2p + 1 (right). With everyPair, p runs 0..7, so records
    // 0..15 are filled.
    for (int pair = 0; pair < (everyPair ? 8 : 1); ++pair)
        for (int channel = 0; channel < 2; ++channel)
            player.setSampleBuffer(2 * pair + channel, copyOf(found->second[size_t(channel)]));
    // The left channel's rate is taken as the rate of both channels.
    player.setSourceSampleRate(float(found->second[0].sampleRate));
}

} // namespace kqvtest
