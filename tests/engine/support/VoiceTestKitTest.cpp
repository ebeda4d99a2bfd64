#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace kqvtest;

TEST(VoiceTestKit, MeasuresAKnownDecayingSine)
{
    const double rate = 48000.0;
    int n = 0;
    // 20 ms of silence, then a 220 Hz sine with amplitude 0.5 decaying by
    // e^-1 every 0.1 s.
    const Signal x = renderMono(48000, [&] {
        const int i = n++;
        if (i < 960)
            return 0.0f;
        const double t = (i - 960) / rate;
        return float(0.5 * std::exp(-t / 0.1) * std::sin(2.0 * M_PI * 220.0 * t + 0.3));
    });
    EXPECT_NEAR(onsetSample(x, 0.01f), 960, 2);
    EXPECT_NEAR(zeroCrossingFrequency(x, 960, 4800, rate), 220.0, 0.5);
    // Rising crossings where 2 pi 220 t + 0.3 reaches a multiple of 2 pi.
    const std::vector<double> crossings = risingZeroCrossings(x, 961, 4800);
    ASSERT_EQ(crossings.size(), 22u);
    for (size_t k = 0; k < crossings.size(); ++k)
        EXPECT_NEAR(crossings[k], 960 + ((k + 1) * 2.0 * M_PI - 0.3) / (2.0 * M_PI * 220.0) * rate, 0.02);
    EXPECT_NEAR(dominantFrequency(x, 960, 4800, rate, 100.0, 400.0), 220.0, 2.0);
    EXPECT_NEAR(toneMagnitude(x, 960, 480, 220.0, rate), 0.5 * 0.95, 0.05);
    // 20 dB down takes 0.1 s * ln(10) = 0.23 s.
    EXPECT_NEAR(decayTime(x, 20.0, 64), 0.23 * rate, 0.01 * rate);
    EXPECT_TRUE(allFinite(x));
    EXPECT_GT(timeToSilence(x, 1e-4f), 960 + int(0.8 * rate));
}

// The sound measures on signals whose answers are known: the centroid of two
// sines is their magnitude-weighted mean frequency, an exponential decay of
// time constant tau loses 40 dB of its remaining energy in tau ln 100, and a
// harmonic tone in noise has the pitch of its fundamental.
TEST(VoiceTestKit, MeasuresCentroidDecayAndPitchOfKnownSignals)
{
    const double rate = 44100.0;
    int n = 0;
    const Signal twoSines = renderMono(22050, [&] {
        const double t = n++ / rate;
        return float(std::sin(2.0 * M_PI * 1000.0 * t) + 0.5 * std::sin(2.0 * M_PI * 3000.0 * t));
    });
    EXPECT_NEAR(spectralCentroid(twoSines, 0, 22050, rate), (1000.0 + 0.5 * 3000.0) / 1.5, 5.0);
    EXPECT_NEAR(spectralCentroid(twoSines, 100, 1000, rate), (1000.0 + 0.5 * 3000.0) / 1.5, 25.0);
    EXPECT_EQ(spectralCentroid(Signal(5000, 0.0f), 0, 5000, rate), 0.0);

    // 20 ms of silence, then a 1 kHz sine decaying with tau = 0.1 s.
    n = 0;
    const Signal decaying = renderMono(44100, [&] {
        const int i = n++;
        const double t = (i - 882) / rate;
        return i < 882 ? 0.0f : float(std::exp(-t / 0.1) * std::sin(2.0 * M_PI * 1000.0 * t));
    });
    EXPECT_NEAR(energyDecayTime(decaying, 40.0), 882 + 0.1 * std::log(100.0) * rate, 10.0);
    EXPECT_NEAR(energyDecayTime(decaying, 20.0), 882 + 0.1 * std::log(10.0) * rate, 10.0);
    EXPECT_EQ(energyDecayTime(Signal(100, 0.0f), 40.0), -1.0);

    // Five harmonics of 110 Hz (the second the strongest) with noise.
    n = 0;
    uint32_t seed = 1;
    const Signal harmonic = renderMono(8192, [&] {
        const double t = n++ / rate;
        seed = seed * 1664525u + 1013904223u;
        double v = 0.2 * (double(seed >> 8) / 16777216.0 - 0.5);
        for (int h = 1; h <= 5; ++h)
            v += (h == 2 ? 1.0 : 0.5 / h) * std::sin(2.0 * M_PI * 110.0 * h * t + h);
        return float(v);
    });
    EXPECT_NEAR(autocorrelationPitch(harmonic, 0, 8192, rate, 40.0, 1000.0), 110.0, 0.1);
    EXPECT_NEAR(autocorrelationPitch(twoSines, 0, 8192, rate, 200.0, 4000.0), 1000.0, 0.5);
    EXPECT_EQ(autocorrelationPitch(Signal(8192, 0.0f), 0, 8192, rate, 40.0, 1000.0), 0.0);
}

// A faint floor after a sound (here 70 dB below it, ten times its length)
// does not move the centroid of the whole; counted in, it would by 30 Hz.
TEST(VoiceTestKit, CentroidLeavesOutAFaintFloor)
{
    const double rate = 44100.0;
    int n = 0;
    const Signal x = renderMono(242550, [&] {
        const int i = n++;
        if (i >= 22050)
            return i % 2 ? 3e-4f : -3e-4f;
        const double fade = i < 22050 - 4096 ? 1.0 : 0.5 + 0.5 * std::cos(M_PI * (i - 22050 + 4096) / 4096.0);
        return float(fade * std::sin(2.0 * M_PI * 1000.0 * i / rate));
    });
    EXPECT_NEAR(spectralCentroid(x, 0, int(x.size()), rate), 1000.0, 5.0);
}
