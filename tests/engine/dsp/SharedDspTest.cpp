/*
 * Checks each shared DSP building block against exact values: the generator's defaults and trigger
 * rules, the global sample rate and its ratio to 44100, the pitch and triangle tables, the noise
 * generator, the smoother, the filter, the soft clip, the envelope, 16-bit samples and the delay
 * records. The sample rate and the tables are globals shared by every test in the process.
 * Constructing a Generator resets the rate, and the rate test puts 44100 back when it ends, so
 * tests that run later see the default ratio of 1.
 */
#include "dsp/ADEnvelope.h"
#include "dsp/DelayRecords.h"
#include "dsp/ExpSmoother.h"
#include "dsp/Generator.h"
#include "dsp/GlobalDspState.h"
#include "dsp/NoiseSource.h"
#include "dsp/Sample16.h"
#include "dsp/SharedTables.h"
#include "dsp/SoftClip.h"
#include "dsp/SvfSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kqv;

TEST(Generator, DefaultsTriggerChokeAndLevel)
{
    // The rate is moved away from 44100 first, so the constructor's reset can be seen.
    setGlobalSampleRate(96000.0f);
    Generator g;
    EXPECT_EQ(globalSampleRate, 44100.0); // constructing a voice resets the rate
    EXPECT_EQ(globalRateRatio, 1.0);
    EXPECT_EQ(g.sampleCounter, 441000);
    EXPECT_EQ(g.range, 12.0f);
    // Before any trigger, tick gives silence.
    EXPECT_EQ(g.tick(), 0.0f);

    // A velocity of zero or below and a choke of zero change nothing.
    g.trigger(0);
    g.trigger(-3);
    g.choke(0);
    EXPECT_EQ(g.pendingVelocity, 0);
    EXPECT_EQ(g.sampleCounter, 441000);
    EXPECT_EQ(g.chokeFlag, 0);

    // A positive velocity is kept as pending and restarts the sample counter at 0.
    g.trigger(4);
    g.choke(1);
    EXPECT_EQ(g.pendingVelocity, 4);
    EXPECT_EQ(g.sampleCounter, 0);
    EXPECT_EQ(g.chokeFlag, 1);

    g.setLevelScale(0.25f); // (1 - 0.25) + guard
    EXPECT_NEAR(g.levelScale, 0.75f, 1e-7f);
    // The level is scaled by the stored factor: 0.5 * 0.75 = 0.375.
    g.setLevel(0.5f);
    EXPECT_NEAR(g.level, 0.375f, 1e-7f);
}

TEST(GlobalDspState, RateAndRatio)
{
    setGlobalSampleRate(88200.0f);
    // The ratio is 44100 / rate: 44100 / 88200 = 0.5.
    EXPECT_EQ(globalRateRatio, 0.5);
    // Rates that would make the ratio meaningless are ignored.
    for (float bad : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        setGlobalSampleRate(bad);
        EXPECT_EQ(globalSampleRate, 88200.0);
        EXPECT_EQ(globalRateRatio, 0.5);
    }
    // Restores the default rate for the tests that follow.
    setGlobalSampleRate(44100.0f);
}

TEST(SharedTables, PitchTablesAndFactorClamping)
{
    buildSharedTables();
    // Before the playback table the build formula holds (unless another test
    // in this process already switched; both are checked below).
    buildPlaybackPitchTable();
    // Entry i holds 2^((i - 256) / 128): entry 0 is 2^-2 = 0.25 and entry 256 is 1.
    EXPECT_EQ(pitchTable[256], 1.0f);
    EXPECT_EQ(pitchTable[0], 0.25f);
    EXPECT_FLOAT_EQ(pitchTable[511], float(std::pow(2.0, 255.0 / 128.0)));
    buildSharedTables(); // must not overwrite the playback table
    EXPECT_EQ(pitchTable[0], 0.25f);

    struct Case { float x; int entry; };
    // pitchFactor uses entry 256 + x * 128, clamped to 0..511. So 1 gives 384, -2 and anything
    // lower give 0, and 255/128 or more gives 511. NaN goes to 0 and infinity to 511. Half an
    // entry above 256 stays at 256, so the index is not rounded up.
    const Case cases[] = {
        {0.0f, 256}, {1.0f, 384}, {-1.0f, 128}, {-2.0f, 0}, {-2.5f, 0}, {-100.0f, 0},
        {1.9921875f, 511}, {2.0f, 511}, {1e30f, 511}, {-1e30f, 0}, {0.5f / 128.0f, 256},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 511}, {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pitchFactor(c.x), pitchTable[c.entry]) << "x=" << c.x;
    EXPECT_FLOAT_EQ(pitchFactor(1.0f), 2.0f);
}

TEST(SharedTables, TriangleTurnsAtPlusAndMinusOne)
{
    buildSharedTables();
    // The table rises by 1/256 per entry from 0 to 1 at entry 256, falls to -1 at 768, then climbs
    // back toward 0 by entry 1023.
    EXPECT_EQ(triangleTable[0], 0.0f);
    EXPECT_EQ(triangleTable[1], 1.0f / 256.0f);
    EXPECT_EQ(triangleTable[256], 1.0f);
    EXPECT_EQ(triangleTable[257], 255.0f / 256.0f);
    EXPECT_EQ(triangleTable[768], -1.0f);
    EXPECT_EQ(triangleTable[1023], -1.0f / 256.0f);
    for (float v : triangleTable)
        EXPECT_LE(std::fabs(v), 1.0f);
}

TEST(NoiseSource, FirstValuesRangeAndRepeatability)
{
    NoiseSource a(12345u);
    // seed' = 12345 * 196314165 + 907633515 mod 2^32
    const uint32_t expectedSeed = 12345u * 196314165u + 907633515u;
    const float first = a.next();
    EXPECT_EQ(a.seed, expectedSeed);
    // u is the new seed as a fraction of 2^32. u = 0 gives -32766/32767, about -0.99997, and u
    // near 1 gives 32772/32767, about 1.00015, which is why the loop's bounds are slightly uneven.
    const double u = double(expectedSeed) / 4294967296.0;
    EXPECT_FLOAT_EQ(first, float((6.0 * u * 10923.0 - 3.0 * 10922.0) / 32767.0));
    EXPECT_EQ(a.lastOutput, first);

    NoiseSource b(12345u);
    // Skips b's first value, so a and b stay in step.
    b.next();
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, -0.99998f);
        ASSERT_LE(x, 1.00021f);
        sum += x;
    }
    // Over 100000 values the mean stays within 0.02 of zero.
    EXPECT_NEAR(sum / 100000.0, 0.0, 0.02);
}

TEST(ExpSmoother, StepFactorGuardAndRatioSteps)
{
    ExpSmoother s;
    // From 0 the first step goes halfway to 1, scaled up by the guard. The guard then holds -1e-5,
    // the opposite sign.
    EXPECT_DOUBLE_EQ(s.next(1.0, 0.5, 1.0), 0.5 * (1.0 + 1e-5));
    EXPECT_EQ(s.guard, -1e-5);
    // Two steps at once move as far as two single steps (for a constant target).
    ExpSmoother one, two;
    // Zeroing the guard lets the two paths be compared without its offset.
    one.guard = two.guard = 0.0;
    one.next(1.0, 0.1, 1.0);
    one.next(1.0, 0.1, 1.0);
    // A step count of 2 in one call must match two single steps: 1 - 0.9^2 = 0.19.
    two.next(1.0, 0.1, 2.0);
    EXPECT_NEAR(one.value, two.value, 1e-12);
    // The cached factor follows a change of coefficient.
    ExpSmoother c;
    c.guard = 0.0;
    c.next(1.0, 0.1, 1.0);
    c.next(1.0, 0.5, 1.0);
    // After 0.1 the new coefficient moves halfway through what remains: 0.1 + 0.5 * 0.9 = 0.55.
    EXPECT_NEAR(c.value, 0.1 + 0.5 * 0.9, 1e-12);
}

TEST(SvfSection, LowPassPassesDcAndHighRejectsIt)
{
    SvfSection svf;
    svf.q = 1.0f;
    svf.f = 0.2f;
    // 2000 samples of constant input let the filter settle, with all of the DC in the low output.
    for (int i = 0; i < 2000; ++i)
        svf.process(1.0f);
    EXPECT_NEAR(svf.low, 1.0f, 1e-4f);
    EXPECT_NEAR(svf.band, 0.0f, 1e-4f);
    EXPECT_NEAR(svf.high, 0.0f, 1e-4f);
}

TEST(SoftClip, ValuesAndContinuity)
{
    struct Case { float x, y; };
    const Case cases[] = {{0.0f, 0.0f}, {3.0f, 1.0f}, {-3.0f, -1.0f}, {3.5f, 1.0f}, {-40.0f, -1.0f},
                          {1.0f, 28.0f / 36.0f}, {-1.0f, -28.0f / 36.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(softClip(c.x), c.y) << c.x;
    EXPECT_NEAR(softClip(2.9999f), 1.0f, 1e-4f);
}

TEST(ADEnvelope, AttackDecayAndHold)
{
    ADEnvelope env;
    env.attackIncrement = 0.5f;
    env.decayCoefficient = 0.5f;
    EXPECT_EQ(env.next(), 0.5f);
    EXPECT_EQ(env.stage, 0);
    EXPECT_EQ(env.next(), 1.0f); // above 0.99: decay starts next time
    EXPECT_EQ(env.stage, 1);
    // In decay the value, plus a tiny offset, is multiplied by the coefficient each call.
    EXPECT_FLOAT_EQ(env.next(), (1.0f + 1e-8f) * 0.5f);
    // Stage 7 holds the value unchanged.
    env.stage = 7;
    const float held = env.value;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(env.next(), held);
}

TEST(Sample16, MakeAndInterpolate)
{
    const std::vector<float> source = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -2.0f};
    auto table = makeSample16(source.data(), int(source.size()));
    // Samples are scaled by 32767 and cut toward zero: 0.5 gives 16383, not 16384. Values beyond
    // +-1 clamp to 32767 and -32768.
    const int16_t expected[] = {0, 16383, -16383, 32767, -32767, 32767, -32768};
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(table[i], expected[i]) << i;

    const int n = int(source.size());
    // Position 0.5 lies halfway between 0 and 16383, read back as a fraction of 32767.
    EXPECT_FLOAT_EQ(interpolateSample16(0.5f, table.get(), n), 16383.0f * 0.5f / 32767.0f);
    EXPECT_FLOAT_EQ(interpolateSample16(3.0f, table.get(), n), 1.0f);
    // Reading needs the next sample too, so position n - 2 and beyond, negatives and NaN all give
    // 0, as does any read from a one-sample table.
    for (float outside : {float(n - 2), float(n - 2) + 0.5f, 1e9f, -0.5f, -1e9f,
                          std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(interpolateSample16(outside, table.get(), n), 0.0f) << outside;
    EXPECT_EQ(interpolateSample16(0.0f, table.get(), 1), 0.0f);
}

TEST(DelayRecords, ConstructedClearedAndNamed)
{
    DelayLine line;
    line.buffer[10] = 3.0;
    line.clear();
    EXPECT_EQ(line.buffer[10], 0.0);
    char name[8];
    // "Generic" plus its terminator exactly fills the 8-byte buffer.
    line.getInputName(0, name, sizeof name);
    EXPECT_STREQ(name, "Generic");
    char full[32];
    line.getOutputName(0, full, sizeof full);
    EXPECT_STREQ(full, "Generic output");

    DelayBuffer buffer;
    EXPECT_EQ(buffer.length, 352800);
    buffer.samples[352799] = 1.0f;
    buffer.clear();
    EXPECT_EQ(buffer.samples[352799], 0.0f);

    MultiTapDelay taps;
    EXPECT_EQ(taps.tapDelay[0], 22050);
    EXPECT_EQ(taps.tapDelay[5], 264555);
}
