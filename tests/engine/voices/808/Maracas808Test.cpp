#include "voices/808/Maracas808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kqv;
using namespace kqvtest;

namespace {

Signal render(double rate, int velocity = 1)
{
    Maracas808 voice;
    useRate(rate);
    return renderHit<Maracas808>(voice, seconds(0.2, rate), [](Maracas808& v) {
        v.setLevel(1.0f);
        v.setAccent(1.0f);
    }, velocity);
}

// Index of the loudest window.
int loudestWindow(const Signal& x, int window)
{
    int best = 0;
    double most = -1.0;
    for (int i = 0; i + window <= int(x.size()); i += window)
        if (rms(x, i, window) > most) {
            most = rms(x, i, window);
            best = i;
        }
    return best;
}

} // namespace

// The shake swells for about 1100 control steps (25 ms) and then falls by
// 20 dB in about 575 steps (13 ms), at every rate.
TEST(Maracas808, SwellsThenFallsQuickly)
{
    for (double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const Signal out = render(rate);
        const int window = seconds(0.001, rate);
        EXPECT_NEAR(loudestWindow(out, window), seconds(0.024, rate), seconds(0.004, rate));
        EXPECT_NEAR(decayTime(out, 20.0, window), seconds(0.0145, rate), seconds(0.0035, rate));
    }
}

// High-passed noise: it crosses zero several thousand times a second.
TEST(Maracas808, SoundsBright)
{
    EXPECT_GT(zeroCrossingFrequency(render(44100.0), 441, 2205, 44100.0), 5000.0);
}

TEST(Maracas808, AccentRaisesLevelByHalf)
{
    const Signal plain = render(44100.0, 1), accented = render(44100.0, 2);
    EXPECT_NEAR(rms(accented) / rms(plain), 1.5, 1e-4);
}
