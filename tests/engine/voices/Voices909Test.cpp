/*
 * Tests the 909 voices. Each test drives them through the VoiceDriver render helpers and compares
 * pitch, decay rate, level ratios and exact equality between twin voices. BassDrum909 plays sample
 * buffers, a looping body cycle plus a click, loaded from the generated default tables; the noise,
 * clap and synthesis voices are driven directly through lambdas. The fixture builds the playback
 * pitch table before each test and resets the global sample rate afterwards, because some tests
 * render at other rates. Expected values are derived in each test from the formulas its comments
 * state and then compared with measurements.
 */
#include "voices/909/Bd909.h"
#include "voices/909/BassDrum909.h"
#include "voices/909/BassDrum909DefaultTables.h"
#include "voices/909/Clap909.h"
#include "voices/909/Noise909.h"
#include "voices/909/Perc909.h"
#include "voices/909/Sd909.h"
#include "voices/VoiceDriver.h"

#include "GeneratedTables.h"
#include "dsp/SharedTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kqv;
using namespace kqvtest;

namespace {

class Voices909 : public ::testing::Test {
protected:
    void SetUp() override { buildPlaybackPitchTable(); }
    void TearDown() override { setGlobalSampleRate(44100.0f); }
};

// Same shape as the 606 helper but with no before hook. The voice is captured by reference and
// must outlive the render.
DrivenVoice hitsAt(BassDrum909& voice, std::vector<std::pair<int, int>> hits)
{
    return {[&voice, hits](int i) {
                for (const auto& [at, velocity] : hits)
                    if (i == at)
                        voice.trigger(velocity);
            },
            [&voice](float* pair) { voice.tick(pair); }};
}

// The body table holds one cycle, so read at one sample per sample at 44.1 kHz it repeats at this
// rate. A 1000-sample table would give 44.1 Hz.
constexpr double kBodyCycleHz = 44100.0 / kqvtables::BassDrum909BodyLength;

} // namespace

TEST_F(Voices909, GeneratedBassDrumTablesAreALowCycleAndAShortClick)
{
    const float* body = kqvtables::BassDrum909Body;
    const int n = kqvtables::BassDrum909BodyLength;
    Signal cycle(body, body + n);
    EXPECT_GT(kBodyCycleHz, 40.0);
    EXPECT_LT(kBodyCycleHz, 70.0);
    // Both ends sit near zero, so the loop wraps from the last sample to the first without a jump.
    EXPECT_NEAR(body[0], 0.0f, 0.01f);
    EXPECT_NEAR(body[n - 1], 0.0f, 0.02f);
    int signChanges = 0;
    for (int i = 1; i < n; ++i)
        signChanges += (body[i - 1] < 0.0f) != (body[i] < 0.0f);
    // A cycle that starts and ends near zero crosses zero once in between.
    EXPECT_EQ(signChanges, 1); // exactly one cycle
    EXPECT_GT(peak(cycle), 0.5);
    EXPECT_LE(peak(cycle), 1.0);

    Signal click(kqvtables::BassDrum909Click, kqvtables::BassDrum909Click + kqvtables::BassDrum909ClickLength);
    // 2000 samples at 44.1 kHz is about 45 ms.
    EXPECT_LT(click.size(), 2000u); // well under 50 ms
    // The first 64 samples must carry over five times the RMS of the 200 samples starting at
    // sample 256.
    EXPECT_GT(rms(click, 0, 64), 5.0 * rms(click, 256, 200)); // energy at the very start
    EXPECT_EQ(click.back(), 0.0f);
}

TEST_F(Voices909, BassDrumBodyPitchFollowsPitchFactorAtAnyRate)
{
    struct Case { float rate; float pitch; };
    const Case cases[] = {{44100, -1.0f}, {44100, 0.0f}, {44100, 0.5f}, {44100, 1.0f}, {96000, 0.0f}, {96000, 1.0f},
                          {48000, -0.5f}};
    for (const Case& c : cases) {
        BassDrum909 voice;
        loadDefaultBassDrum909Tables(voice);
        setGlobalSampleRate(c.rate);
        voice.setPitch(c.pitch);
        voice.setSweep(0.0f); // the pitch envelope has faded by the window
        voice.setDecay(1.0f);
        const double scale = c.rate / 44100.0;
        // Body keeps cycling (it wraps at its end) long after one pass.
        const Signal x = renderOne(int(20000 * scale), hitsAt(voice, {{0, 1}}));
        // A pitch factor scales how fast the body is read. The expected frequency is the 44.1 kHz
        // cycle rate times pitchFactor(pitch).
        const double expected = kBodyCycleHz * double(pitchFactor(c.pitch));
        const double measured =
            dominantFrequency(x, int(6000 * scale), int(8192 * scale), c.rate, expected * 0.7, expected * 1.3, 0.05);
        EXPECT_NEAR(measured, expected, expected * 0.01) << "rate " << c.rate << " pitch " << c.pitch;
    }
}

TEST_F(Voices909, BassDrumReleaseRateFollowsDecay)
{
    for (float decay : {0.0f, 0.5f, 1.0f}) {
        BassDrum909 voice;
        loadDefaultBassDrum909Tables(voice);
        voice.setSweep(0.0f);
        voice.setDecay(decay);
        const Signal x = renderOne(30000, hitsAt(voice, {{0, 1}}));
        // Worked values: decay 0 gives d = 0, decay 0.5 gives 2 x (1 - 2/3), about 0.667, and
        // decay 1 gives d = 1. Mixing 0.003 and 0.0002 by d then gives c = 0.003, about 0.00113
        // and 0.0002.
        const double d = 2.0 * (1.0 - 1.0 / (decay + 1.0));
        const double c = (1.0 - d) * 0.003 + d * 0.0002;
        const int period = kqvtables::BassDrum909BodyLength;
        // The span is rounded to a whole number of body cycles, at least one, so both windows
        // start at the same phase. Each window is two cycles long, so its RMS does not depend on
        // phase.
        const int span = std::max(1, int(std::lround(2.0 / c / period))) * period; // about e^-2
        const double expected = -std::log(1.0 - c);
        // The release starts 2500 samples after the hit.
        EXPECT_NEAR(tailDecayRate(x, 3200, 3200 + span, 2 * period), expected, expected * 0.05) << decay;
    }
}

TEST_F(Voices909, BassDrumAccentAndCarriedAccentScaleTheLevel)
{
    // Twin voices: the second hit's level ratio against a plain twin shows the
    // accent factor 2 x velocityMemory x accent + 1.
    struct Case { int firstVelocity; int secondVelocity; float accent; float decay; double factor; };
    const Case cases[] = {
        {1, 2, 0.5f, 1.0f, 3.0},                 // accented: memory = velocity
        {1, 6, 0.5f, 1.0f, 7.0},                 // scales with the velocity
        {6, 1, 0.5f, 1.0f, 1.0 + 2 * 0.6 * 0.5}, // normal after accented keeps 0.1 x decay
        {6, 1, 0.5f, 0.4f, 1.0 + 2 * 0.24 * 0.5},
        {2, 1, 0.0f, 1.0f, 1.0},                 // no accent amount, no gain
    };
    for (const Case& c : cases) {
        BassDrum909 voice, plain;
        loadDefaultBassDrum909Tables(voice);
        loadDefaultBassDrum909Tables(plain);
        // Both twins share accent and decay, and the plain one is always hit at velocity 1, so the
        // ratio isolates the accent factor.
        for (BassDrum909* v : {&voice, &plain}) {
            v->setAccent(c.accent);
            v->setDecay(c.decay);
        }
        const int second = 40000;
        const auto out = renderTogether(second + 6000, {hitsAt(voice, {{0, c.firstVelocity}, {second, c.secondVelocity}}),
                                                        hitsAt(plain, {{0, 1}, {second, 1}})});
        const double ratio = rms(out[0], second + 200, 4000) / rms(out[1], second + 200, 4000);
        EXPECT_NEAR(ratio, c.factor, c.factor * 1e-3)
            << c.firstVelocity << " then " << c.secondVelocity << " accent " << c.accent << " decay " << c.decay;
    }
}

TEST_F(Voices909, BassDrumWithoutBodyIsSilentAndBuffersCanBeFilledInPlace)
{
    BassDrum909 empty;
    // Indices outside the buffer range give null.
    EXPECT_EQ(empty.getSampleBuffer(2), nullptr);
    EXPECT_EQ(empty.getSampleBuffer(-1), nullptr);
    empty.setClickLevel(1.0f);
    // Only a click, no body: still nothing.
    auto clickOnly = std::make_unique<SampleBuffer>();
    float* click = clickOnly->allocate(100);
    for (int i = 0; i < 100; ++i)
        click[i] = 0.9f;
    empty.setSampleBuffer(BassDrum909::kClickBuffer, std::move(clickOnly));
    empty.setSampleBuffer(BassDrum909::kBodyBuffer, nullptr); // stands for an empty buffer
    // Both an accented hit and a normal one stay exactly silent with only a click buffer.
    const Signal silent = renderOne(5000, hitsAt(empty, {{0, 6}, {100, 1}}));
    EXPECT_EQ(peak(silent), 0.0);

    // Filling the body in place through getSampleBuffer makes it sound.
    SampleBuffer* body = empty.getSampleBuffer(BassDrum909::kBodyBuffer);
    ASSERT_NE(body, nullptr);
    std::copy(kqvtables::BassDrum909Body, kqvtables::BassDrum909Body + kqvtables::BassDrum909BodyLength,
              body->allocate(kqvtables::BassDrum909BodyLength));
    const Signal sounding = renderOne(5000, hitsAt(empty, {{0, 1}}));
    EXPECT_GT(peak(sounding), 0.2);
    EXPECT_TRUE(allFinite(sounding));
}

TEST_F(Voices909, NoiseHitRestartsOnlyAboveTheRunningEnvelope)
{
    struct Case { int first; int second; bool restarts; };
    // An accented first hit at velocity 6 is not restarted by a normal 1 or a 2, while a normal
    // first hit is restarted by an accented 6.
    const Case cases[] = {{6, 1, false}, {6, 2, false}, {1, 6, true}};
    for (const Case& c : cases) {
        Noise909 twice, once;
        for (Noise909* v : {&twice, &once}) {
            v->setSnappy(1.0f);
            v->setTone(0.5f);
            v->setHitLevel(1.0f);
            v->setAccent(0.5f);
        }
        const auto out = renderTogether(
            8000, {{[&](int i) {
                        if (i == 0) twice.trigger(c.first);
                        if (i == 1500) twice.trigger(c.second);
                    },
                    [&](float* p) { twice.tick(p); }},
                   {[&](int i) {
                        if (i == 0) once.trigger(c.first);
                    },
                    [&](float* p) { once.tick(p); }}});
        // The once twin only takes the first hit, so exact equality over the whole render means
        // the second hit changed nothing.
        bool same = true;
        for (size_t i = 0; i < out[0].size(); ++i)
            same = same && out[0][i] == out[1][i];
        EXPECT_EQ(same, !c.restarts) << c.first << " then " << c.second;
    }
}

TEST_F(Voices909, NoiseToneLengthensTheReleaseAndGainsWeightTheChannels)
{
    // Starting at 0 makes the first pass only require a positive time.
    int previous = 0;
    for (float tone : {0.0f, 0.5f, 1.0f}) {
        Noise909 voice;
        voice.setSnappy(1.0f);
        voice.setHitLevel(1.0f);
        voice.setTone(tone);
        const Signal x = renderOne(60000, {[&](int i) { if (i == 0) voice.trigger(1); },
                                           [&](float* p) { voice.tick(p); }});
        const int time = decayTime(x, 40.0, 256);
        ASSERT_GT(time, 0);
        if (tone == 1.0f) {
            // Tone 1 must lengthen the release by at least half again over tone 0.5, not just make
            // it longer.
            EXPECT_GT(time, 3 * previous / 2);
        }
        EXPECT_GT(time, previous) << tone;
        previous = time;
    }

    Noise909 voice;
    voice.setSnappy(1.0f);
    voice.setOutputGains(0.25f, 0.75f);
    double left = 0, right = 0, returned = 0;
    renderOne(2000, {[&](int i) { if (i == 0) voice.trigger(1); },
                     [&](float* p) {
                         // tick both returns a mono value and writes the stereo pair, so the two
                         // can be compared sample by sample.
                         const float out = voice.tick(p);
                         left += std::fabs(p[0]);
                         right += std::fabs(p[1]);
                         returned += std::fabs(out);
                     }});
    ASSERT_GT(returned, 0.0);
    // The summed absolute values of each channel, divided by those of the returned value, recover
    // the gains 0.25 and 0.75.
    EXPECT_NEAR(left / returned, 0.25, 1e-5);
    EXPECT_NEAR(right / returned, 0.75, 1e-5);
}

TEST_F(Voices909, ClapBurstsStartAtTheirControlStepsAtAnyRate)
{
    for (float rate : {44100.0f, 96000.0f}) {
        Clap909 voice;
        setGlobalSampleRate(rate);
        const double scale = rate / 44100.0;
        const Signal x = renderOne(int(3000 * scale), {[&](int i) { if (i == 0) voice.trigger(1); },
                                                       [&](float* p) { voice.tick(p); }});
        // Converts 44.1 kHz step counts to samples at the current rate. At 96 kHz, 40 steps become
        // 87 samples.
        auto at = [&](double step) { return int(step * scale); };
        auto burstRatio = [&](double step) {
            // The RMS of 40 steps starting 10 steps after the burst is divided by the RMS of the
            // 38 steps ending 2 steps before it. The max avoids dividing by zero when the stretch
            // before is silent.
            return rms(x, at(step + 10), at(40)) / std::max(1e-9, rms(x, at(step - 40), at(38)));
        };
        EXPECT_GT(rms(x, 0, at(40)), 0.1) << rate;
        for (int k = 1; k < 4; ++k) {
            const double step = Clap909::kBurstSteps[k];
            EXPECT_GT(burstRatio(step), 3.0) << "burst " << k << " at " << rate;
            // Half way between bursts nothing starts.
            EXPECT_LT(burstRatio((step + Clap909::kBurstSteps[k - 1]) / 2), 2.0) << "between bursts " << k;
        }
    }
}

TEST_F(Voices909, ClapAccentScalesTheLevel)
{
    struct Case { int first; int second; float accent; double factor; };
    // Traces: 2 x 0.5 gives a memory of 1 and a factor of 2. 6 x 0.25 gives 1.5 and 2.5. After an
    // accented 6, the memory is 1.5 x 0.2 = 0.3, giving 1.3.
    const Case cases[] = {
        {1, 2, 0.5f, 2.0},       // memory = velocity x accent = 1
        {1, 6, 0.25f, 2.5},
        {6, 1, 0.25f, 1.3},      // normal after accented keeps 0.2 of the memory
    };
    for (const Case& c : cases) {
        Clap909 voice, plain;
        voice.setAccent(c.accent);
        plain.setAccent(c.accent);
        const int second = 20000;
        const auto out = renderTogether(second + 1400, {
            {[&](int i) { if (i == 0) voice.trigger(c.first); if (i == second) voice.trigger(c.second); },
             [&](float* p) { voice.tick(p); }},
            {[&](int i) { if (i == 0 || i == second) plain.trigger(1); }, [&](float* p) { plain.tick(p); }}});
        // Before the fourth burst the memory only scales the output.
        const double ratio = rms(out[0], second + 200, 1200) / rms(out[1], second + 200, 1200);
        EXPECT_NEAR(ratio, c.factor, c.factor * 1e-4) << c.first << " then " << c.second;
    }
}

TEST_F(Voices909, UnrenderedSynthesisVoicesConstructTriggerAndStayQuiet)
{
    Bd909 bd;
    Sd909 sd;
    Perc909 toms[3];
    std::vector<Generator*> voices = {&bd, &sd, &toms[0], &toms[1], &toms[2]};
    for (Generator* v : voices) {
        // Each voice records velocity 2 as pending, keeps its sample counter at 0 and returns
        // exact silence from tick.
        v->trigger(2);
        EXPECT_EQ(v->pendingVelocity, 2);
        EXPECT_EQ(v->sampleCounter, 0);
        EXPECT_EQ(v->tick(), 0.0f);
    }
}
