#include "voices/808/Snare808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float tone, float snappy, float noiseDecay, float accent = 1.0f)
{
    return [=](Snare808& v) {
        v.setLevel(1.0f);
        v.setTone(tone);
        v.setSnappy(snappy);
        v.setNoiseDecay(noiseDecay);
        v.setAccent(accent);
    };
}

Signal render(double rate, float tone, float snappy, float noiseDecay, int velocity = 1, int samples = 22050)
{
    Snare808 voice;
    useRate(rate);
    return renderHit<Snare808>(voice, samples, inputs(tone, snappy, noiseDecay), velocity);
}

Signal difference(const Signal& a, const Signal& b)
{
    Signal d(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}

} // namespace

// Without noise the snare is its drum body: the low one at tone 0, the high
// one at tone 1, and their even mix at 0.5.
TEST(Snare808, ToneMixesTheLowAndHighBody)
{
    const Signal low = render(44100.0, 0.0f, 0.0f, 0.5f);
    const Signal high = render(44100.0, 1.0f, 0.0f, 0.5f);
    const Signal mid = render(44100.0, 0.5f, 0.0f, 0.5f);
    EXPECT_NEAR(dominantFrequency(low, 0, 4410, 44100.0, 100.0, 600.0), 180.0, 6.0);
    EXPECT_NEAR(dominantFrequency(high, 0, 4410, 44100.0, 100.0, 600.0), 238.0, 6.0);
    for (size_t i = 0; i < mid.size(); i += 7)
        ASSERT_NEAR(mid[i], 0.5f * (low[i] + high[i]), 1e-5f) << "sample " << i;
    // The body ends with its table.
    EXPECT_LT(timeToSilence(low, 1e-4f), Snare808::kBodyLength);
}

// The noise part (the difference between twins with and without snappy)
// falls by 20 dB in ln 10 / (0.000525 c) control steps after its 200-step
// attack, where c is 1 at noise decay 1 and 4 at 0.
TEST(Snare808, NoiseDecayControlsTheNoiseTail)
{
    struct Case {
        double rate;
        float noiseDecay;
        double controlSteps;
    };
    for (const Case& c : {Case{44100.0, 1.0f, 4386.0}, Case{44100.0, 0.0f, 1096.0}, Case{96000.0, 1.0f, 4386.0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, noise decay " << c.noiseDecay);
        const Signal noise =
            difference(render(c.rate, 0.5f, 5.0f, c.noiseDecay), render(c.rate, 0.5f, 0.0f, c.noiseDecay));
        const double expected = c.controlSteps * c.rate / 44100.0;
        EXPECT_NEAR(decayTime(noise, 20.0, 128), expected, 0.15 * expected);
        EXPECT_GT(rms(noise, 0, int(expected)), 0.05);
    }
}

// An accented hit scales the whole snare by 2 accent + 1 and the noise by
// another accent * 0.6 + 1.
TEST(Snare808, AccentScalesBodyAndNoise)
{
    const Signal plainBody = render(44100.0, 0.3f, 0.0f, 0.5f, 1);
    const Signal accentBody = render(44100.0, 0.3f, 0.0f, 0.5f, 2);
    EXPECT_NEAR(rms(accentBody, 0, 4000) / rms(plainBody, 0, 4000), 3.0, 1e-4);

    const Signal plainNoise = difference(render(44100.0, 0.3f, 4.0f, 0.5f, 1), plainBody);
    const Signal accentNoise = difference(render(44100.0, 0.3f, 4.0f, 0.5f, 6), accentBody);
    EXPECT_NEAR(rms(accentNoise, 0, 8000) / rms(plainNoise, 0, 8000), 3.0 * 1.6, 1e-3);
}
