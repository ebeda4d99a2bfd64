#include "voices/808/BassDrum808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float tune, float decay)
{
    return [=](BassDrum808& v) {
        v.setLevel(1.0f);
        v.setTune(tune);
        v.setTone(0.5f);
        v.setDecay(decay);
        v.setAccent(1.0f);
    };
}

} // namespace

// The body's phase follows a pitch that starts at f0 and glides towards
// 48 Hz with a 43 ms time constant: every rising zero crossing of the output
// lies where that phase has completed a whole cycle.
TEST(BassDrum808, PitchGlidesFromItsStartPitchTowards48Hz)
{
    struct Case {
        const char* name;
        double rate;
        float tune;
        bool laterHit;
        double startHz;
    };
    const Case cases[] = {
        {"first hit", 44100.0, 0.5f, false, 85.0},
        {"later hit", 44100.0, 0.5f, true, 65.0},
        {"later hit, tune 1", 44100.0, 1.0f, true, 65.0},
        {"first hit at 96 kHz", 96000.0, 0.5f, false, 85.0},
        {"later hit at 48 kHz", 48000.0, 0.5f, true, 65.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BassDrum808 voice;
        useRate(c.rate);
        const int hitAt = c.laterHit ? seconds(1.0, c.rate) : 0;
        std::vector<Hit> hits = {{0, 1}};
        if (c.laterHit)
            hits.push_back({hitAt, 1});
        const Signal out = renderHits<BassDrum808>(voice, hitAt + seconds(0.8, c.rate), hits, inputs(c.tune, 1.0f));

        // Expected phase in cycles at every sample after the hit.
        const double p = std::pow(2.0, c.tune - 0.5);
        const double k = 5.2212813e-4 * 44100.0 / c.rate;
        std::vector<double> phase(size_t(seconds(0.8, c.rate)));
        double f = c.startHz, cycles = 0.0;
        for (double& ph : phase) {
            ph = cycles;
            cycles += f * p / c.rate;
            f += (48.0 - f) * k;
        }
        const double filterDelay = 2.0 * (1.0 - 0.3) / 0.3; // two one-pole stages, in samples

        const std::vector<double> crossings =
            risingZeroCrossings(out, hitAt + seconds(0.015, c.rate), seconds(0.5, c.rate));
        ASSERT_GT(crossings.size(), 20u);
        double previous = -1.0;
        for (double t : crossings) {
            const double at = t - hitAt - filterDelay;
            const int i = int(at);
            const double ph = phase[size_t(i)] + (phase[size_t(i) + 1] - phase[size_t(i)]) * (at - i);
            EXPECT_NEAR(ph, std::round(ph), 0.02) << "crossing at sample " << t;
            if (previous >= 0.0) {
                EXPECT_EQ(std::round(ph) - previous, 1.0);
            }
            previous = std::round(ph);
        }
        // Settled at the glide target.
        EXPECT_NEAR(zeroCrossingFrequency(out, hitAt + seconds(0.4, c.rate), seconds(0.4, c.rate), c.rate),
                    48.0 * p, 0.005 * 48.0 * p);
    }
}

// The decay setting gives the time for a fall by a factor of ten, from
// 0.1 s at 0 to 1 s at 1, at every sample rate.
TEST(BassDrum808, DecayTimeFollowsTheSettingAtEveryRate)
{
    struct Case {
        double rate;
        float decay;
        double secondsPerDecade;
    };
    for (const Case& c : {Case{44100.0, 0.0f, 0.1}, Case{44100.0, 1.0f, 1.0}, Case{48000.0, 1.0f, 1.0},
                          Case{96000.0, 0.0f, 0.1}, Case{96000.0, 0.5f, 0.55}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, decay " << c.decay);
        BassDrum808 voice;
        useRate(c.rate);
        const double gap = c.secondsPerDecade < 0.5 ? 0.2 : 0.6;
        const Signal out = renderHit<BassDrum808>(voice, seconds(0.3 + gap + 0.2, c.rate), inputs(0.5f, c.decay));
        const int window = seconds(4.0 / 48.0, c.rate); // four cycles of the settled pitch
        const double early = rms(out, seconds(0.3, c.rate), window);
        const double late = rms(out, seconds(0.3 + gap, c.rate), window);
        EXPECT_NEAR(gap / std::log10(early / late), c.secondsPerDecade, 0.05 * c.secondsPerDecade);
    }
}

// Twin drums with the same history, one of them hit with accent: the accent
// gain multiplies the previous gain after it moved 92 % of the way back to 1.
TEST(BassDrum808, AccentGainBuildsUpOverRepeatedAccents)
{
    struct Case {
        const char* name;
        std::vector<int> plain, accented; // velocities of successive hits
        double ratio;                     // accented / plain after the last hit
    };
    const Case cases[] = {
        {"accent after a plain hit", {1, 1}, {1, 2}, 3.0},
        {"second accent in a row", {1, 1, 1}, {1, 2, 2}, 3.48},
        {"plain hit after an accent", {1, 1, 1}, {1, 2, 1}, 1.16},
        {"velocity 6 counts as accented", {1, 1}, {1, 6}, 3.0},
    };
    const int spacing = 22050;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto render = [&](const std::vector<int>& velocities) {
            BassDrum808 voice;
            useRate(44100.0);
            std::vector<Hit> hits;
            for (size_t i = 0; i < velocities.size(); ++i)
                hits.push_back({int(i) * spacing, velocities[i]});
            return renderHits<BassDrum808>(voice, int(velocities.size()) * spacing, hits, inputs(0.5f, 0.5f));
        };
        const Signal plain = render(c.plain), accented = render(c.accented);
        const int lastHit = int(c.plain.size() - 1) * spacing;
        EXPECT_NEAR(rms(accented, lastHit + 300, 8000) / rms(plain, lastHit + 300, 8000), c.ratio, 1e-3 * c.ratio);
    }
}
