#include "voices/808/Hihat808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kqv;
using namespace kqvtest;

namespace {

constexpr float kSilent = 1e-6f;

auto inputs(int model, float decay, float accent = 1.0f)
{
    return [=](Hihat808& v) {
        v.setLevel(1.0f);
        v.setDecay(decay);
        v.setModel(model);
        v.setAccent(accent);
    };
}

// Renders one hit at sample 0; `atSample` runs before each sample's setters,
// where the step trigger would act.
Signal render(double rate, int model, float decay, double length, const std::function<void(Hihat808&, int)>& atSample = {},
              int velocity = 1, float accent = 1.0f)
{
    Hihat808 voice;
    useRate(rate);
    int i = 0;
    const auto set = inputs(model, decay, accent);
    return renderHit<Hihat808>(voice, seconds(length, rate), [&](Hihat808& v) {
        if (atSample)
            atSample(v, i);
        ++i;
        set(v);
    }, velocity);
}

} // namespace

// The open hat rises in 25 control steps, falls by 4e-5 a step until it is
// 1 - decay below full level, then by 4e-4 a step to silence.
TEST(Hihat808, OpenHatReleaseFollowsDecay)
{
    struct Case {
        double rate;
        float decay;
        double controlSteps;
    };
    for (const Case& c : {Case{44100.0, 0.0f, 25 + 2500}, Case{44100.0, 0.5f, 25 + 12500 + 1250},
                          Case{44100.0, 1.0f, 25 + 25000}, Case{96000.0, 0.5f, 25 + 12500 + 1250},
                          Case{192000.0, 0.0f, 25 + 2500}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, decay " << c.decay);
        const Signal out = render(c.rate, 0, c.decay, 0.7);
        const double expected = c.controlSteps * c.rate / 44100.0;
        EXPECT_NEAR(timeToSilence(out, kSilent), expected, 0.01 * expected + 2.0 * c.rate / 44100.0);
    }
}

// Between control steps the hat holds its last value, so it sounds alike at
// every rate.
TEST(Hihat808, SoundsAlikeAtEveryRate)
{
    for (int model : {0, 1}) {
        const Signal at44 = render(44100.0, model, 0.5f, 0.05);
        for (double rate : {48000.0, 96000.0, 192000.0}) {
            SCOPED_TRACE(testing::Message() << "model " << model << " at " << rate << " Hz");
            const Signal out = render(rate, model, 0.5f, 0.05);
            EXPECT_NEAR(rms(out) / rms(at44), 1.0, 0.03);
            EXPECT_NEAR(zeroCrossingFrequency(out, 0, int(out.size()), rate),
                        zeroCrossingFrequency(at44, 0, int(at44.size()), 44100.0), 300.0);
        }
    }
}

// The closed hat falls exponentially, by 20 dB in ln 10 / (0.0012 r) control
// steps with r = 2^(1 - decay).
TEST(Hihat808, ClosedHatDecayFollowsSetting)
{
    struct Case {
        double rate;
        float decay;
    };
    for (const Case& c : {Case{44100.0, 1.0f}, Case{44100.0, 0.0f}, Case{44100.0, 0.5f}, Case{96000.0, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, decay " << c.decay);
        const double expected = std::log(10.0) / (0.0012 * std::pow(2.0, 1.0 - c.decay)) * c.rate / 44100.0;
        EXPECT_NEAR(decayTime(render(c.rate, 1, c.decay, 0.3), 20.0, 32), expected, 0.1 * expected);
    }
}

// Output scale accentLevel * accent + 1: twice the level at accent 1.
TEST(Hihat808, AccentRaisesLevel)
{
    struct Case {
        int model, velocity;
        float accent;
        double ratio;
    };
    for (const Case& c : {Case{0, 2, 1.0f, 2.0}, Case{1, 2, 1.0f, 2.0}, Case{0, 6, 0.5f, 1.25}, Case{1, 1, 1.0f, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", velocity " << c.velocity << ", accent " << c.accent);
        const Signal plain = render(44100.0, c.model, 0.5f, 0.1, {}, 1, c.accent);
        const Signal hit = render(44100.0, c.model, 0.5f, 0.1, {}, c.velocity, c.accent);
        EXPECT_NEAR(rms(hit) / rms(plain), c.ratio, 1e-4);
    }
}

// A closed hat's step chokes a ringing open hat: it falls silent within
// 50 ms while its twin rings on. At high rates the request must not be lost
// between control steps, wherever it lands.
TEST(Hihat808, ChokeCutsARingingOpenHat)
{
    for (double rate : {44100.0, 96000.0, 192000.0}) {
        const Signal ringing = render(rate, 0, 1.0f, 0.2);
        for (int offset = 0; offset < 5; ++offset) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, choke at sample offset " << offset);
            const int chokeAt = seconds(0.1, rate) + offset;
            const Signal choked = render(rate, 0, 1.0f, 0.2, [&](Hihat808& v, int i) {
                if (i == chokeAt)
                    v.setChokeRequest(1);
                else if (i > chokeAt)
                    v.setChokeRequest(0); // later steps without a closed hat
            });
            EXPECT_LT(rms(choked, chokeAt + seconds(0.03, rate), seconds(0.01, rate)),
                      0.5 * rms(ringing, chokeAt + seconds(0.03, rate), seconds(0.01, rate)));
            EXPECT_LT(timeToSilence(choked, kSilent), chokeAt + seconds(0.05, rate));
            EXPECT_GT(rms(ringing, seconds(0.15, rate), seconds(0.05, rate)), 0.02);
        }
    }
}

// Open and closed hat in the same step: the step trigger hits the open hat
// and then writes the closed hat's code; the open hat plays its attack and
// goes straight into the fast release. A request written before the hit is
// dropped by it.
TEST(Hihat808, ChokeInTheSameStepAsTheHit)
{
    for (double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        auto renderStep = [&](bool chokeAfterHit) {
            Hihat808 voice;
            useRate(rate);
            if (!chokeAfterHit)
                voice.setChokeRequest(1);
            voice.trigger(1);
            if (chokeAfterHit)
                voice.setChokeRequest(1);
            return renderHits<Hihat808>(voice, seconds(0.3, rate), {}, inputs(0, 1.0f));
        };
        const Signal sameStep = renderStep(true);
        EXPECT_NEAR(timeToSilence(sameStep, kSilent), 2525 * rate / 44100.0, 0.01 * 2525 * rate / 44100.0);
        EXPECT_GT(peak(sameStep), 0.1);

        const Signal before = renderStep(false);
        EXPECT_GT(rms(before, seconds(0.2, rate), seconds(0.1, rate)), 0.02);
    }
}

TEST(Hihat808, ClosedHatIgnoresChokes)
{
    const Signal plain = render(44100.0, 1, 0.5f, 0.1);
    const Signal asked = render(44100.0, 1, 0.5f, 0.1, [](Hihat808& v, int i) {
        if (i % 100 == 3)
            v.setChokeRequest(1);
    });
    EXPECT_EQ(plain, asked);
}
