#include "voices/808/Clap808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float decay, float accent = 1.0f)
{
    return [=](Clap808& v) {
        v.setLevel(1.0f);
        v.setTone(0.5f);
        v.setDecay(decay);
        v.setAccent(accent);
    };
}

Signal render(double rate, int velocity = 1, double length = 0.3, float decay = 0.5f)
{
    Clap808 voice;
    useRate(rate);
    return renderHit<Clap808>(voice, seconds(length, rate), inputs(decay), velocity);
}

} // namespace

// Four claps start 0, 488, 1025 and 1369 control steps after the hit (0, 11,
// 23 and 31 ms whatever the rate). With the shortest decay each clap has
// died away before the next begins, so the output leaves silence right at
// each start.
TEST(Clap808, FourClapsStartAtTheirControlSteps)
{
    for (double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const Signal out = render(rate, 1, 0.1, 0.0f);
        const double perStep = rate / 44100.0;
        const float threshold = float(0.03 * peak(out));
        for (int start : {0, 488, 1025, 1369}) {
            SCOPED_TRACE(testing::Message() << "clap at step " << start);
            if (start > 0) {
                EXPECT_LT(rms(out, int((start - 30) * perStep), int(28 * perStep)), 0.3 * threshold);
            }
            const int onset = onsetSample(out, threshold, int(start * perStep));
            EXPECT_LE(onset / perStep, start + 15.0);
            EXPECT_GT(rms(out, int((start + 40) * perStep), int(40 * perStep)), 4.0 * threshold);
        }
    }
}

// The last clap carries the long tail: it takes ten times as long as the
// first to fall by 20 dB.
TEST(Clap808, LastClapHasTheLongTail)
{
    const Signal out = render(44100.0, 1, 1.0);
    const Signal first(out.begin(), out.begin() + 488);
    const Signal last(out.begin() + 1369, out.end());
    EXPECT_GT(decayTime(last, 20.0, 64), 10 * decayTime(first, 20.0, 16));
}

TEST(Clap808, AccentDoublesTheClaps)
{
    const Signal plain = render(44100.0, 1), accented = render(44100.0, 2);
    EXPECT_NEAR(rms(accented, 0, 1369) / rms(plain, 0, 1369), 2.0, 1e-4);
}
