#include "voices/808/CowBell808.h"

#include "GeneratedTables.h"
#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float tune, float tone, float decay)
{
    return [=](CowBell808& v) {
        v.setLevel(1.0f);
        v.setTune(tune);
        v.setTone(tone);
        v.setDecay(decay);
        v.setAccent(1.0f);
    };
}

Signal render(double rate, float tune, float tone, float decay, double length = 0.5)
{
    CowBell808 voice;
    useRate(rate);
    return renderHit<CowBell808>(voice, seconds(length, rate), inputs(tune, tone, decay));
}

} // namespace

// With tone 0.5 and decay 1 the bell is its recording, sample for sample,
// carrying the recording's own decay.
TEST(CowBell808, CentreToneAndFullDecayPlayTheRecording)
{
    const Signal out = render(44100.0, 0.5f, 0.5f, 1.0f, 1.6);
    for (int i = 0; i < CowBell808::kRecordingLength - 2; i += 3)
        ASSERT_NEAR(out[size_t(i)], kqvtables::cowBell808Recording[i] / 32767.0f, 1e-6f) << "sample " << i;
    EXPECT_LT(rms(out, 44100, 4410), 0.05 * rms(out, 0, 4410));
}

// Decay below 1 adds its own fade on top of the recording's.
TEST(CowBell808, LowerDecayShortensTheBell)
{
    const Signal full = render(44100.0, 0.5f, 0.5f, 1.0f, 1.6), shortened = render(44100.0, 0.5f, 0.5f, 0.0f, 1.6);
    EXPECT_LT(decayTime(shortened, 20.0, 256), 0.5 * decayTime(full, 20.0, 256));
}

// Tune sets the playback speed: an octave per half unit, at every rate.
TEST(CowBell808, TuneSetsThePlaybackSpeed)
{
    const double reference = dominantFrequency(render(44100.0, 0.5f, 0.5f, 1.0f), 0, 8820, 44100.0, 300.0, 3000.0);
    struct Case {
        double rate;
        float tune;
        double factor;
    };
    for (const Case& c : {Case{44100.0, 1.0f, 2.0}, Case{44100.0, 0.0f, 0.5}, Case{96000.0, 0.5f, 1.0},
                          Case{96000.0, 1.0f, 2.0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, tune " << c.tune);
        const Signal out = render(c.rate, c.tune, 0.5f, 1.0f);
        EXPECT_NEAR(dominantFrequency(out, 0, seconds(0.2, c.rate), c.rate, 150.0, 4000.0), reference * c.factor,
                    0.01 * reference * c.factor);
    }
}

// An accented hit sets the gain to 2 accent + 1 whatever it was; the next
// plain hit moves it 92 % of the way back to 1.
TEST(CowBell808, AccentGainReplacesThenReturns)
{
    struct Case {
        const char* name;
        std::vector<int> plain, accented;
        double ratio;
    };
    const Case cases[] = {
        {"accented hit", {1, 1}, {1, 2}, 3.0},
        {"second accent replaces", {1, 1, 1}, {1, 2, 2}, 3.0},
        {"plain hit after an accent", {1, 1, 1}, {1, 2, 1}, 1.16},
    };
    const int spacing = 11025;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto render = [&](const std::vector<int>& velocities) {
            CowBell808 voice;
            useRate(44100.0);
            std::vector<Hit> hits;
            for (size_t i = 0; i < velocities.size(); ++i)
                hits.push_back({int(i) * spacing, velocities[i]});
            return renderHits<CowBell808>(voice, int(velocities.size()) * spacing, hits, inputs(0.5f, 0.5f, 1.0f));
        };
        const Signal plain = render(c.plain), accented = render(c.accented);
        const int lastHit = int(c.plain.size() - 1) * spacing;
        EXPECT_NEAR(rms(accented, lastHit, spacing) / rms(plain, lastHit, spacing), c.ratio, 1e-4 * c.ratio);
    }
}

// The counter counts table steps: at tune 1 the 3-second limit comes after
// 1.5 s.
TEST(CowBell808, LimitCountsTableSteps)
{
    const Signal out = render(44100.0, 1.0f, 0.8f, 1.0f, 1.7);
    for (int i = 66152; i < int(out.size()); ++i)
        ASSERT_EQ(out[size_t(i)], 0.0f) << "sample " << i;
}
