/*
 * Drives the engine's step sequencer sample by sample and checks when rows trigger. It covers
 * exact and fractional step lengths, the four time scales, shuffle, flam, PCF row firing, queued
 * pattern switches, a stopped transport, automation record and playback, and out-of-range field
 * values. Most tests start from exactClock so that step starts land on whole multiples of 8192
 * samples. triggerSamples then renders and returns the sample offsets at which a row fired. Tests
 * with several cases call SetUp again per case so that no engine state carries over between them.
 */
#include "synth/EngineFixture.h"

#include "voices/filter/PCF.h"

#include <cmath>

using namespace kqv;
using kqvtest::EngineFixture;

namespace {

// Fixture whose exactClock makes every expected trigger time an exact integer, so most tests can
// compare with EXPECT_EQ.
class SequencerClock : public EngineFixture {
protected:
    // Every step of pattern 0 plays BD; 60 BPM at 32768 Hz makes a step
    // exactly 8192 samples, with no rounding anywhere.
    void exactClock()
    {
        // 60 BPM is one beat per second, so 32768 / 8192 gives four steps per beat.
        setRate(32768.0f, 60.0);
        ASSERT_EQ(engine->samplesPerStep, 8192.0);
        for (auto& step : engine->patterns[0].steps)
            step.rows[BD] = 1;
        engine->running = 1;
    }
};

TEST_F(SequencerClock, StepsFallOnExactSamples)
{
    exactClock();
    // 18 steps cross the 16-step bar once, so the last trigger is at 17 × 8192 and currentStep
    // wraps modulo 16.
    const std::vector<int> at = triggerSamples(8192 * 18);
    ASSERT_GE(at.size(), 18u);
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ(at[size_t(k)], 8192 * k) << "step " << k;
    EXPECT_EQ(engine->currentStep, 18 % 16);
}

TEST_F(SequencerClock, TimeScalesChangeTheStepRate)
{
    struct Case { int scale; int interval; };
    // Each interval is 8192 divided by the scale's factor: 0 is 0.75 (10922.7), 1 is 1.5 (5461.3),
    // 2 is 1.0 and 3 is 2.0. This is the same mapping used for stepLength further down. The
    // tolerance of 1 absorbs the rounding.
    for (const Case c : {Case{0, 10923}, Case{1, 5462}, Case{2, 8192}, Case{3, 4096}}) {
        // Rebuilds the engine so the previous case's scale and step position do not leak into this
        // one.
        SetUp();
        exactClock();
        engine->patterns[0].scale = int8_t(c.scale);
        const std::vector<int> at = triggerSamples(8192 * 4);
        ASSERT_GE(at.size(), 3u);
        // Measures between the second and third triggers, so the first step at sample 0 does not
        // hide the interval.
        EXPECT_NEAR(at[2] - at[1], c.interval, 1) << "scale " << c.scale;
    }
}

TEST_F(SequencerClock, At44100TheStepsAlternateAndTheBarWraps)
{
    for (auto& step : engine->patterns[0].steps)
        step.rows[BD] = 1;
    engine->running = 1;
    // The 10 extra samples let the wrapped step 0 at 88200 or 88201 be captured as the 17th
    // trigger.
    const std::vector<int> at = triggerSamples(88200 + 10);
    ASSERT_EQ(at.size(), 17u);
    for (size_t k = 1; k < 16; ++k) {
        const int gap = at[k] - at[k - 1];
        EXPECT_TRUE(gap == 5512 || gap == 5513) << gap;
    }
    EXPECT_GE(at[16], 88200);
    EXPECT_LE(at[16], 88201);
}

TEST_F(SequencerClock, ShuffleDelaysOddStepsButNeverSwallowsThem)
{
    exactClock();
    Pattern& p = engine->patterns[0];
    p.shuffleOn = 1;
    struct Case { int shuffle; int delay; };
    // 64/127 of a step; a whole step is held to one sample less.
    for (const Case c : {Case{64, 4128}, Case{127, 8191}}) {
        SetUp();
        exactClock();
        engine->patterns[0].shuffleOn = 1;
        engine->patterns[0].shuffle = int8_t(c.shuffle);
        const std::vector<int> at = triggerSamples(8192 * 4);
        // Exactly one trigger per step shows that no delayed odd step merged into the following
        // even one.
        ASSERT_EQ(at.size(), 4u) << "shuffle " << c.shuffle;
        EXPECT_EQ(at[0], 0);
        EXPECT_EQ(at[1], 8192 + c.delay);
        EXPECT_EQ(at[2], 2 * 8192);
        EXPECT_EQ(at[3], 3 * 8192 + c.delay);
    }
    // Shuffle off ignores the amount.
    SetUp();
    exactClock();
    engine->patterns[0].shuffle = 127;
    const std::vector<int> at = triggerSamples(8192 * 2);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], 8192);
}

TEST_F(SequencerClock, ShuffleNeverLosesAStepAtAnyRateOrScale)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int scale = 0; scale < 4; ++scale) {
            SetUp();
            setRate(rate, 120.0);
            Pattern& p = engine->patterns[0];
            for (auto& step : p.steps)
                step.rows[BD] = 1;
            p.scale = int8_t(scale);
            p.shuffleOn = 1;
            p.shuffle = 127;
            engine->running = 1;
            // Steps 0 to 8 start within 8.5 steps; odd ones play late but
            // before the next step starts.
            const double stepLength = engine->samplesPerStep / (scale == 0 ? 0.75 : scale == 1 ? 1.5 : scale == 2 ? 1.0 : 2.0);
            // Half a step past step 8 ends before step 9 could start, so exactly 9 triggers must
            // appear even though odd steps are as late as possible.
            const std::vector<int> at = triggerSamples(int(stepLength * 8.5));
            EXPECT_EQ(at.size(), 9u) << "rate " << rate << " scale " << scale;
        }
    }
}

TEST_F(SequencerClock, OddLengthDelaysTheWrappedFirstStep)
{
    exactClock();
    Pattern& p = engine->patterns[0];
    p.length = 15;
    p.shuffleOn = 1;
    p.shuffle = 64;
    // Pattern length 15 means the 16th step played is pattern step 0 again. Its shuffle parity
    // follows the running step count, not the pattern position.
    const std::vector<int> at = triggerSamples(8192 * 16 + 4200);
    ASSERT_GE(at.size(), 16u);
    EXPECT_EQ(at[15], 15 * 8192 + 4128); // step 15 is odd: after the wrap, step 0 waits
}

TEST_F(SequencerClock, FlamRepeatsOnlyFlaggedRows)
{
    exactClock();
    Pattern& p = engine->patterns[0];
    p.flam = 64;
    for (auto& step : p.steps) {
        step.rows[BD] = 1 | kStepFlamFlag;
        step.rows[SD] = 1;
    }
    // BD carries the flam flag, so it fires twice per step: at 0, 4128, 8192 and 12320.
    const std::vector<int> bd = triggerSamples(8192 * 2);
    ASSERT_EQ(bd.size(), 4u);
    EXPECT_EQ(bd[1], 4128); // trunc(64 x 8192 / 127)
    EXPECT_EQ(bd[2], 8192);

    SetUp();
    exactClock();
    engine->patterns[0].flam = 64;
    for (auto& step : engine->patterns[0].steps) {
        step.rows[BD] = 1 | kStepFlamFlag;
        step.rows[SD] = 1;
    }
    // SD has no flam flag, so it gives only one trigger in each of the two steps.
    EXPECT_EQ(triggerSamples(8192 * 2, SD).size(), 2u);
}

TEST_F(SequencerClock, FlamIgnoresStrayHighBitsOfThePartRows)
{
    exactClock();
    Pattern& p = engine->patterns[0];
    p.flam = 64;
    for (auto& step : p.steps)
        step.rows[BD] = 0x80 | 1; // high bits set by an import, no flam flag
    const std::vector<int> bd = triggerSamples(8192);
    // One step with only the high bit set gives a single trigger, so no flam repeat appears at
    // 4128.
    EXPECT_EQ(bd.size(), 1u);
}

// The PCF row's byte reaches the filter effect as it is, at the step start
// and again at the flam point: a step that holds only the flam flag (what a
// step button writes in flam edit mode on the PCF row) fires it twice.
TEST_F(SequencerClock, PcfRowFiresWithItsByteAtTheStepAndAtTheFlamPoint)
{
    // A byte of 0 never fires. Any nonzero byte fires at sample 0 and at the flam point 4128,
    // whether or not it carries kStepFlamFlag.
    const struct {
        uint8_t pcf;
        std::vector<int> fired;
    } cases[] = {
        {0, {}},
        {kStepFlamFlag, {0, 4128}},
        {1, {0, 4128}},
        {2 | kStepFlamFlag, {0, 4128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.pcf));
        SetUp();
        exactClock();
        engine->patterns[0].flam = 64;
        engine->patterns[0].steps[0].rows[PCFRow] = c.pcf;
        // With the effect switched off nothing consumes the filter's trigger,
        // so each sample shows whether one arrived.
        std::vector<int> fired;
        std::vector<int> velocity;
        float l = 0, r = 0;
        OutputPair pairs[kOutputPairCount];
        pairs[0] = {&l, &r};
        for (int i = 0; i < 8192; ++i) {
            // Clearing pendingVelocity before every one-sample render makes each nonzero value a
            // trigger from that sample alone.
            engine->pcfLeft->pendingVelocity = 0;
            engine->render(pairs, 2, 1);
            if (engine->pcfLeft->pendingVelocity != 0) {
                fired.push_back(i);
                velocity.push_back(engine->pcfLeft->pendingVelocity);
            }
        }
        EXPECT_EQ(fired, c.fired);
        for (int v : velocity)
            EXPECT_EQ(v, c.pcf);
    }
}

TEST_F(SequencerClock, QueuedPatternStartsOnTheWrapWithItsOwnValues)
{
    exactClock();
    engine->patterns[0].length = 2;
    engine->patterns[3].length = 2;
    engine->patterns[3].steps[0].rows[SD] = 1;
    engine->patternParameters[0][kBDlevel] = 0.1f;
    engine->patternParameters[3][kBDlevel] = 0.9f;
    // Pattern 3 is queued while pattern 0, with length 2, plays. The switch happens at sample
    // 16384, where pattern 0 would have wrapped.
    engine->nextPattern = 3;
    // The extra sample includes the switch point at 2 × 8192, where pattern 3's SD step 0 fires.
    const std::vector<int> sd = triggerSamples(8192 * 2 + 1, SD);
    ASSERT_EQ(sd.size(), 1u);
    EXPECT_EQ(sd[0], 8192 * 2);
    EXPECT_EQ(engine->currentPattern, 3);
    // The switch loads pattern 3's stored parameter values in place of pattern 0's.
    EXPECT_FLOAT_EQ(engine->parameters[kBDlevel].value, 0.9f);
}

TEST_F(SequencerClock, StoppedTransportStandsStill)
{
    exactClock();
    engine->running = 0;
    // Nonzero position fields show that the stopped transport neither advances nor resets them.
    engine->currentStep = 5;
    engine->stepPhase = 0.25;
    engine->stepSampleCounter = 17;
    EXPECT_TRUE(triggerSamples(20000).empty());
    EXPECT_EQ(engine->currentStep, 5);
    EXPECT_EQ(engine->stepPhase, 0.25);
    EXPECT_EQ(engine->stepSampleCounter, 17);
    EXPECT_EQ(engine->samplesSinceStart, 0.0);
}

TEST_F(SequencerClock, AutomationIsRecordedAndPlayedBack)
{
    exactClock();
    engine->running = 0;
    engine->editPart = PCFRow;
    engine->patternWrite = 1;
    engine->currentStep = 2;
    // With the transport stopped and patternWrite set, each setParameter records an automation
    // entry at currentStep: step 2 gets 0.2 and step 5 gets 0.3.
    engine->setParameter(kBDlevel, 0.2f);
    engine->currentStep = 5;
    engine->setParameter(kBDlevel, 0.3f);
    EXPECT_EQ(engine->automation.count, 2);
    // The pattern's base value. Steps without an automation entry fall back to it, which is why
    // steps 0 and 3 read 0.7.
    engine->patternParameters[0][kBDlevel] = 0.7f;

    engine->currentStep = 0;
    engine->running = 1;
    std::vector<float> seen;
    std::vector<float> l(8192), r(8192);
    kqv::OutputPair pairs[kqv::kOutputPairCount];
    pairs[0] = {l.data(), r.data()};
    for (int step = 0; step < 7; ++step) {
        // Each call covers exactly one step, so the value read afterwards belongs to the step that
        // started at the beginning of the call.
        engine->render(pairs, 2, 8192);
        seen.push_back(engine->parameters[kBDlevel].value);
    }
    // The value after step k's start is the one reloaded at step k.
    EXPECT_FLOAT_EQ(seen[0], 0.7f);
    EXPECT_FLOAT_EQ(seen[2], 0.2f);
    EXPECT_FLOAT_EQ(seen[3], 0.7f);
    EXPECT_FLOAT_EQ(seen[5], 0.3f);
}

TEST_F(SequencerClock, HostileFieldsRenderSafely)
{
    struct Case { int length; double tempo; int automationCount; int currentStep; int scale; };
    // Each case mixes out-of-range pattern length, non-finite or non-positive tempo, automation
    // count, current step and scale.
    const Case cases[] = {{0, 120, 0, 0, 2}, {33, 0, 5000, 40, 7}, {-5, NAN, -5, -3, -1},
                          {127, INFINITY, 1024, 1000000, 3}, {-128, -10, INT32_MIN, INT32_MAX - 1, 100}};
    for (const Case& c : cases) {
        SetUp();
        Pattern& p = engine->patterns[127];
        p.length = int8_t(c.length);
        p.shuffle = -100;
        p.flam = -1;
        p.shuffleOn = 1;
        p.scale = int8_t(c.scale);
        for (auto& step : p.steps)
            for (auto& row : step.rows)
                row = 0xFF;
        engine->currentPattern = 127;
        // Pattern 127 has every row byte 0xFF, and 300 is beyond the pattern range.
        engine->nextPattern = 300;
        engine->setTempo(c.tempo);
        // setTempo must clamp even NaN and infinity into 1 to 999.
        EXPECT_GE(engine->tempo, 1.0);
        EXPECT_LE(engine->tempo, 999.0);
        engine->automation.count = c.automationCount;
        engine->currentStep = c.currentStep;
        engine->running = 1;
        const kqvtest::RenderedPairs out = render(20000, 97);
        for (float x : out.left(0))
            ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.33f);
        EXPECT_GE(engine->currentPattern, 0);
        EXPECT_LE(engine->currentPattern, 127);
    }
}

} // namespace
