// The generated recordings the 808 voices play sound like what they stand
// for: clicks are short sharp transients, snare bodies pitched drum bodies,
// the cow bell two tones with their own decay, the cymbal noise a bright
// loop without a seam.

#include "GeneratedTables.h"
#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace kqvtest;

namespace {

Signal fromFloats(const float* table, int length)
{
    return Signal(table, table + length);
}

Signal fromInt16(const int16_t* table, int length)
{
    Signal x(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        x[size_t(i)] = table[i] / 32767.0f;
    return x;
}

double energy(const Signal& x, int start, int count)
{
    const double r = rms(x, start, count);
    return r * r * count;
}

} // namespace

TEST(Tables808, ClicksAreShortSharpTransients)
{
    struct Case {
        const char* name;
        Signal x;
        int length;
    };
    const Case cases[] = {
        {"bass drum click", fromFloats(kqvtables::bassDrum808Click, kqvtables::bassDrum808ClickLength), 263},
        {"rim shot click", fromFloats(kqvtables::rimshot808Click, kqvtables::rimshot808ClickLength), 161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(c.x.size()), c.length);
        EXPECT_LE(peak(c.x), 1.0);
        EXPECT_GT(peak(c.x), 0.5);
        // Loud at once, most of the energy in the first millisecond, silent at the end.
        EXPECT_GT(peak(c.x, 0, 10), 0.5 * peak(c.x));
        EXPECT_GT(energy(c.x, 0, 44), 0.8 * energy(c.x, 0, c.length));
        EXPECT_LT(std::fabs(c.x.back()), 1e-3);
    }
}

TEST(Tables808, SnareBodiesArePitchedDrumBodies)
{
    struct Case {
        const char* name;
        Signal x;
        double pitch;
    };
    const Case cases[] = {
        {"low body", fromFloats(kqvtables::snare808Body1, kqvtables::snare808Body1Length), 180.0},
        {"high body", fromFloats(kqvtables::snare808Body2, kqvtables::snare808Body2Length), 238.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.x.size(), 7781u);
        EXPECT_LE(peak(c.x), 1.0);
        EXPECT_NEAR(dominantFrequency(c.x, 0, 4410, 44100.0, 80.0, 1000.0), c.pitch, 0.04 * c.pitch);
        EXPECT_NEAR(zeroCrossingFrequency(c.x, 882, 2646, 44100.0), c.pitch, 0.1 * c.pitch);
        EXPECT_LT(rms(c.x, 5835, 1946), 0.1 * rms(c.x, 0, 1946));
        EXPECT_LT(std::fabs(c.x.back()), 1e-4);
    }
}

// Two square-ish tones at 540 and 800 Hz (with odd harmonics), a strike that
// falls into a tail, and silence at the end of the 1.5 s recording.
TEST(Tables808, CowBellIsTwoTonesWithItsOwnDecay)
{
    const Signal x = fromInt16(kqvtables::cowBell808Recording, kqvtables::cowBell808RecordingLength);
    ASSERT_EQ(x.size(), 66152u);
    for (double tone : {540.0, 800.0, 1620.0}) {
        const double m = toneMagnitude(x, 0, 8820, tone, 44100.0);
        for (double between : {400.0, 670.0, 1100.0, 1400.0})
            EXPECT_GT(m, 5.0 * toneMagnitude(x, 0, 8820, between, 44100.0)) << tone << " vs " << between << " Hz";
    }
    EXPECT_LT(rms(x, 4410, 4410), 0.6 * rms(x, 0, 882));     // the strike falls fast
    EXPECT_GT(rms(x, 13230, 4410), 0.05 * rms(x, 0, 882));   // into a ringing tail
    EXPECT_LT(rms(x, 52920, 8820), 0.01 * rms(x, 0, 4410));  // that has died by the end
    EXPECT_EQ(x.back(), 0.0f);
}

TEST(Tables808, CymbalNoiseIsABrightSeamlessLoop)
{
    const Signal x = fromInt16(kqvtables::cymbal808Noise, kqvtables::cymbal808NoiseLength);
    ASSERT_EQ(x.size(), 63078u);
    EXPECT_GT(zeroCrossingFrequency(x, 0, int(x.size()), 44100.0), 4000.0);
    EXPECT_LE(peak(x), 0.51);
    // Evenly loud throughout.
    for (int start = 0; start + 6300 <= int(x.size()); start += 6300)
        EXPECT_NEAR(rms(x, start, 6300), rms(x), 0.15 * rms(x));
    // The step from the last sample to the first is an ordinary one.
    double meanStep = 0.0;
    for (size_t i = 1; i < x.size(); ++i)
        meanStep += std::fabs(x[i] - x[i - 1]);
    meanStep /= double(x.size() - 1);
    EXPECT_LT(std::fabs(x.front() - x.back()), 3.0 * meanStep);
    // Above 3 kHz: far more at 6 kHz than at 300 Hz.
    EXPECT_GT(toneMagnitude(x, 0, int(x.size()), 6000.0, 44100.0) + toneMagnitude(x, 0, int(x.size()), 9000.0, 44100.0),
              5.0 * (toneMagnitude(x, 0, int(x.size()), 300.0, 44100.0) + toneMagnitude(x, 0, int(x.size()), 500.0, 44100.0)));
}
