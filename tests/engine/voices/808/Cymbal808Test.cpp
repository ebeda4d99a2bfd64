#include "voices/common/BiquadFilter.h"
#include "voices/808/Cymbal808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float tone, float decay)
{
    return [=](Cymbal808& v) {
        v.setLevel(1.0f);
        v.setTone(tone);
        v.setDecay(decay);
        v.setMode(0);
        v.setAccent(1.0f);
    };
}

Signal render(float tone, float decay, double length = 3.0)
{
    Cymbal808 voice;
    useRate(44100.0);
    return renderHit<Cymbal808>(voice, seconds(length, 44100.0), inputs(tone, decay));
}

// Steady-state gain of a filter for a sine of w radians per sample.
double gainAt(BiquadFilter f, double w)
{
    double energyIn = 0.0, energyOut = 0.0;
    for (int i = 0; i < 40000; ++i) {
        const float x = float(std::cos(w * i));
        const float y = f.process(x);
        if (i >= 20000) {
            energyIn += double(x) * x;
            energyOut += double(y) * y;
        }
    }
    return std::sqrt(energyOut / energyIn);
}

} // namespace

// The cookbook designs: a band-pass passes its centre at 0 dB, a high-pass
// blocks DC and passes the top of the band.
TEST(Cymbal808, FilterDesignsMeetTheirGains)
{
    for (double w0 : {0.2721, 0.42, 1.0, 1.148}) {
        for (double bandwidth : {0.03, 1.0}) {
            SCOPED_TRACE(testing::Message() << "band-pass at " << w0 << ", " << bandwidth << " octaves");
            const BiquadFilter f = BiquadFilter::bandPass(w0, bandwidth);
            EXPECT_NEAR(gainAt(f, w0), 1.0, 0.01);
            EXPECT_LT(gainAt(f, w0 * 0.5), 0.5);
        }
    }
    for (double w0 : {0.22, 1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "high-pass at " << w0);
        const BiquadFilter f = BiquadFilter::highPass(w0, 1.5);
        EXPECT_NEAR(gainAt(f, 0.0), 0.0, 1e-4);
        EXPECT_NEAR(gainAt(f, M_PI), 1.0, 1e-3);
    }
}

// A larger decay setting makes the whole sound ring longer.
TEST(Cymbal808, DecaySettingLengthensTheRing)
{
    EXPECT_GT(decayTime(render(0.5f, 1.0f), 40.0, 512), 1.4 * decayTime(render(0.5f, 0.0f), 40.0, 512));
}

// Tone moves the balance from the noise tail to the bright strike.
TEST(Cymbal808, ToneBrightensTheStrike)
{
    auto strikeToTail = [](const Signal& x) { return rms(x, 0, 882) / rms(x, 22050, 22050); };
    EXPECT_GT(strikeToTail(render(1.0f, 0.5f, 1.2)), 2.0 * strikeToTail(render(0.0f, 0.5f, 1.2)));
}

// The accent memory moves 90 % of the way to the accent on an accented hit
// and 80 % of the way back to 0 on a plain one; the level is 4 memory + 1.
TEST(Cymbal808, AccentMemoryScalesTheLevel)
{
    struct Case {
        const char* name;
        std::vector<int> plain, accented;
        double ratio;
    };
    const Case cases[] = {
        {"accented hit", {1}, {2}, 4.6},
        {"second accent", {1, 1}, {2, 2}, 4.96},
        {"plain hit after an accent", {1, 1}, {2, 1}, 1.72},
    };
    const int spacing = 22050;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderHitsOf = [&](const std::vector<int>& velocities) {
            Cymbal808 voice;
            useRate(44100.0);
            std::vector<Hit> hits;
            for (size_t i = 0; i < velocities.size(); ++i)
                hits.push_back({int(i) * spacing, velocities[i]});
            return renderHits<Cymbal808>(voice, int(velocities.size()) * spacing, hits, inputs(0.5f, 0.5f));
        };
        const Signal plain = renderHitsOf(c.plain), accented = renderHitsOf(c.accented);
        const int lastHit = int(c.plain.size() - 1) * spacing;
        EXPECT_NEAR(rms(accented, lastHit, spacing) / rms(plain, lastHit, spacing), c.ratio, 1e-3 * c.ratio);
    }
}
