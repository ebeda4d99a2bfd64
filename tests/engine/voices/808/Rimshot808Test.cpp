#include "voices/808/Rimshot808.h"

#include "GeneratedTables.h"
#include "Voice808Rig.h"
#include "dsp/Sample16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float tune, float accent = 1.0f)
{
    return [=](Rimshot808& v) {
        v.setLevel(0.8f);
        v.setTune(tune);
        v.setAccent(accent);
    };
}

Signal render(double rate, float tune, int velocity = 1, int samples = 4410)
{
    Rimshot808 voice;
    useRate(rate);
    return renderHit<Rimshot808>(voice, samples, inputs(tune), velocity);
}

} // namespace

// The hit opens with the click table, read at the pitch's speed (twice as
// fast at tune 1), before the oscillator tone takes over.
TEST(Rimshot808, ClickPlaysFirstAtThePitchSpeed)
{
    const auto click = makeSample16(kqvtables::rimshot808Click, Rimshot808::kClickLength);
    for (float tune : {0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "tune " << tune);
        const float speed = tune == 1.0f ? 2.0f : 1.0f;
        const Signal out = render(44100.0, tune);
        const int clickSamples = int((Rimshot808::kClickLength - 2) / speed);
        for (int i = 0; i < clickSamples; ++i)
            ASSERT_NEAR(out[size_t(i)], 0.8f * interpolateSample16(i * speed, click.get(), Rimshot808::kClickLength),
                        1e-6f)
                << "sample " << i;
        EXPECT_GT(rms(out, clickSamples + 2, 200), 0.02);
    }
}

// After the click the tone settles on its 861 Hz partial (the 450 and
// 1744 Hz partials fade faster), moved an octave per half unit of tune.
TEST(Rimshot808, ToneSettlesOnItsMiddlePartial)
{
    for (double rate : {44100.0, 96000.0}) {
        for (float tune : {0.25f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, tune " << tune);
            const double expected = 861.0 * std::pow(2.0, (tune - 0.5) * 2.0);
            const Signal out = render(rate, tune);
            EXPECT_NEAR(dominantFrequency(out, seconds(0.012, rate), seconds(0.03, rate), rate, 150.0, 4000.0),
                        expected, 0.02 * expected);
        }
    }
}

// The tone's decay does not depend on the sample rate (its level does a
// little, through filters that run per sample).
TEST(Rimshot808, ToneDecaysAlikeAtEveryRate)
{
    const Signal at44 = render(44100.0, 0.5f);
    auto curve = [](const Signal& x, double rate, double t) {
        return rms(x, seconds(t, rate), seconds(0.003, rate)) / rms(x, seconds(0.005, rate), seconds(0.003, rate));
    };
    for (double rate : {48000.0, 96000.0, 192000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const Signal out = render(rate, 0.5f, 1, seconds(0.1, rate));
        for (double t = 0.008; t < 0.035; t += 0.003)
            EXPECT_NEAR(curve(out, rate, t) / curve(at44, 44100.0, t), 1.0, 0.25) << "at " << t << " s";
    }
}

TEST(Rimshot808, AccentTriplesTheClick)
{
    const Signal plain = render(44100.0, 0.5f, 1), accented = render(44100.0, 0.5f, 2);
    EXPECT_NEAR(rms(accented, 0, 150) / rms(plain, 0, 150), 3.0, 1e-4);
}
