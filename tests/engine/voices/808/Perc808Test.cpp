#include "voices/808/Perc808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kqv;
using namespace kqvtest;

namespace {

struct TypeRow {
    int type;
    double startHz, endHz, accentBoost;
    bool tom;
};

const TypeRow kTypes[] = {
    {0, 105.0, 100.0, 20.0, true},  {1, 235.0, 230.0, 20.0, false}, {2, 162.0, 155.0, 30.0, true},
    {3, 330.0, 322.0, 35.0, false}, {4, 228.0, 220.0, 44.0, true},  {5, 479.0, 474.2, 39.0, false},
};

// Frequency of the coupled oscillator for a nominal frequency at tune 0: the
// voice runs at 0.8 of it.
double oscillatorHz(double nominal, double rate)
{
    const double k = nominal * 0.8 * (44100.0 / rate) * 0.000142207053469852;
    return rate * std::acos(1.0 - k * k / 2.0) / (2.0 * M_PI);
}

auto inputs(int type, float tune, float decay, float accent = 1.0f)
{
    return [=](Perc808& v) {
        v.setLevel(1.0f);
        v.setTune(tune);
        v.setDecay(decay);
        v.setAccent(accent);
        v.setType(type);
    };
}

} // namespace

// Each type starts near its start pitch and glides to its end pitch; noise
// is off here so only the tone is measured.
TEST(Perc808, EachTypeGlidesFromStartToEndPitch)
{
    for (double rate : {44100.0, 96000.0}) {
        for (const TypeRow& row : kTypes) {
            SCOPED_TRACE(testing::Message() << "type " << row.type << " at " << rate << " Hz");
            Perc808 voice;
            useRate(rate);
            const Signal out = renderHit<Perc808>(voice, seconds(0.8, rate), inputs(row.type, 0.0f, 1.0f), 1, 0);
            const double early = zeroCrossingFrequency(out, 0, int(3.2 * rate / row.endHz / 0.8), rate);
            const double late = zeroCrossingFrequency(out, seconds(0.6, rate), seconds(0.2, rate), rate);
            EXPECT_NEAR(late, oscillatorHz(row.endHz, rate), 0.003 * late);
            EXPECT_GT(early, oscillatorHz(row.endHz, rate) + 0.3 * (oscillatorHz(row.startHz, rate) - oscillatorHz(row.endHz, rate)));
            EXPECT_LT(early, oscillatorHz(row.startHz, rate) * 1.003);
        }
    }
}

// Tune moves the pitch by tune / 3 octaves.
TEST(Perc808, TuneShiftsPitchByAThirdOfAnOctavePerUnit)
{
    Perc808 voice;
    useRate(44100.0);
    const Signal out = renderHit<Perc808>(voice, seconds(0.8, 44100.0), inputs(3, 1.5f, 1.0f), 1, 0);
    const double late = zeroCrossingFrequency(out, seconds(0.6, 44100.0), seconds(0.2, 44100.0), 44100.0);
    EXPECT_NEAR(late, oscillatorHz(322.0 * std::sqrt(2.0), 44100.0), 0.005 * late);
}

// The accent raises the start pitch by the type's pitch boost and the
// envelopes' start by their boost, each times (velocity - 1) * accent; the
// pitch then glides back as usual.
TEST(Perc808, AccentRaisesStartPitchAndStartLevel)
{
    const TypeRow& row = kTypes[3];
    const double envelopeBoost = 0.6;
    auto render = [&](int velocity, float accent) {
        Perc808 voice;
        useRate(44100.0);
        return renderHit<Perc808>(voice, 44100, inputs(row.type, 0.0f, 1.0f, accent), velocity, 0);
    };
    const Signal plain = render(1, 1.0f);
    struct Case {
        int velocity;
        float accent;
        double accentLevel;
    };
    for (const Case& c : {Case{1, 1.0f, 0.0}, Case{2, 1.0f, 1.0}, Case{2, 0.5f, 0.5}, Case{3, 1.0f, 2.0}}) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.velocity << ", accent " << c.accent);
        const Signal out = render(c.velocity, c.accent);
        // The first two cycles, before the glide has gone far back.
        const double startHz = row.startHz + row.accentBoost * c.accentLevel;
        const double first = zeroCrossingFrequency(out, 0, int(44100.0 * 2.2 / oscillatorHz(startHz, 44100.0)), 44100.0);
        EXPECT_LE(first, oscillatorHz(startHz, 44100.0) * 1.003);
        EXPECT_GE(first, oscillatorHz(row.endHz + 0.75 * (startHz - row.endHz), 44100.0));
        // First sample: one control step has moved the envelopes 1 % towards 0.4.
        EXPECT_NEAR(std::fabs(out[0] / plain[0]), (0.4 + envelopeBoost * c.accentLevel * 0.99) / 0.4, 1e-3);
    }
}

// Switching the type while the drum sounds retunes it at once to the new
// type's start pitch; the render sets the type every sample, and repeating
// the same type must not restart the glide.
TEST(Perc808, NewTypeRetunesAtOnceAndRepeatsChangeNothing)
{
    Perc808 voice;
    useRate(44100.0);
    const int switchAt = 8820;
    int i = 0;
    const Signal out = renderHit<Perc808>(voice, switchAt + 17640, [&](Perc808& v) {
        inputs(i++ < switchAt ? 0 : 1, 0.0f, 1.0f)(v);
    }, 1, 0);
    EXPECT_NEAR(zeroCrossingFrequency(out, switchAt - 2205, 2205, 44100.0), oscillatorHz(100.0, 44100.0), 1.0);
    const double justAfter = zeroCrossingFrequency(out, switchAt, 600, 44100.0);
    EXPECT_GT(justAfter, oscillatorHz(233.0, 44100.0));
    EXPECT_LT(justAfter, oscillatorHz(235.5, 44100.0));
    EXPECT_NEAR(zeroCrossingFrequency(out, switchAt + 13230, 4410, 44100.0), oscillatorHz(230.0, 44100.0), 0.5);
}

// Toms carry a low-passed noise part; congas have none, so their output does
// not depend on the noise at all.
TEST(Perc808, OnlyTomsUseTheNoise)
{
    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        auto render = [&](uint32_t seed) {
            Perc808 voice;
            useRate(44100.0);
            return renderHit<Perc808>(voice, 22050, inputs(row.type, 0.5f, 0.5f), 1, seed);
        };
        const Signal quiet = render(0), noisy = render(7);
        double diff = 0.0;
        for (size_t i = 0; i < quiet.size(); ++i)
            diff = std::max(diff, double(std::fabs(noisy[i] - quiet[i])));
        if (row.tom)
            EXPECT_GT(diff, 1e-3);
        else
            EXPECT_EQ(diff, 0.0);
    }
}

// The decay setting scales the decay rate by 2^((0.5 - decay) * 2): decay 1
// rings four times as long as decay 0.
TEST(Perc808, DecaySettingScalesRingTime)
{
    auto ringTime = [](float decay) {
        Perc808 voice;
        useRate(44100.0);
        return decayTime(renderHit<Perc808>(voice, 88200, inputs(2, 0.5f, decay), 1, 0), 40.0, 64);
    };
    const double shortRing = ringTime(0.0f), longRing = ringTime(1.0f);
    // Envelope A of the mid tom: 40 dB in ln 100 / (2 * 0.0006) samples at decay 0.
    EXPECT_NEAR(shortRing, std::log(100.0) / (2.0 * 0.0006), 0.1 * shortRing);
    EXPECT_NEAR(longRing / shortRing, 4.0, 0.3);
}
