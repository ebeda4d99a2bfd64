#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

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
