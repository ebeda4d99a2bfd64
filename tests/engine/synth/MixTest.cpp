/*
 * Checks the engine's output mix on EngineFixture's engine. Multi-out adds a part to its own pair
 * as well as the main mix, and is skipped when a pair shares the main bus buffers. Muted parts
 * fade out, and output stays finite and bounded for each model tested. Render calls of zero,
 * negative and one sample are also covered.
 */
#include "synth/EngineFixture.h"

#include "support/VoiceTestKit.h"

#include <cmath>

using namespace kqv;
using kqvtest::EngineFixture;

namespace {

class Mix : public EngineFixture {
protected:
    // Sets the row on every step of pattern 0 and starts the sequencer.
    void hitEveryStep(int row)
    {
        for (auto& step : engine->patterns[0].steps)
            step.rows[row] = 1;
        engine->running = 1;
    }
};

TEST_F(Mix, MultiOutWritesEachPartToItsOwnPair)
{
    engine->multiOutEnabled = 1;
    hitEveryStep(SD);
    const kqvtest::RenderedPairs out = render(22050);
    EXPECT_GT(kqvtest::rms(out.left(2)), 1e-3);   // SD is part 1: pair 2
    EXPECT_GT(kqvtest::rms(out.left(0)), 1e-3);   // and the main mix
    // Every other part's pair must stay below a peak of 1e-4.
    for (int pair : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_LT(kqvtest::peak(out.left(pair)), 1e-4) << pair;
}

TEST_F(Mix, MultiOutIsSkippedWhenAPairAliasesTheMainBus)
{
    engine->multiOutEnabled = 1;
    hitEveryStep(BD);
    std::vector<float> l(4096, 0.0f), r(4096, 0.0f);
    kqv::OutputPair pairs[kqv::kOutputPairCount];
    pairs[0] = {l.data(), r.data()};
    // Pair 1 points at the same buffers as the main pair.
    pairs[1] = {l.data(), r.data()};
    engine->render(pairs, 2, 4096);
    // Only the main mix was added; the part pair's write would have replaced it.
    for (float x : l)
        ASSERT_LE(std::fabs(x), 1.33f);
    EXPECT_GT(kqvtest::rms(l), 1e-3);
}

TEST_F(Mix, MutedPartsFadeOutEverywhere)
{
    engine->multiOutEnabled = 1;
    hitEveryStep(BD);
    // The peaks skip the first 2000 samples, where the fade may still be sounding.
    setParameterEverywhere(kBDmute, 1.0f);
    const kqvtest::RenderedPairs out = render(44100);
    EXPECT_LT(kqvtest::peak(out.left(1), 2000, -1), 1e-4);
    EXPECT_LT(kqvtest::peak(out.left(0), 2000, -1), 1e-3);
}

TEST_F(Mix, OutputIsFiniteAndBoundedForAnyModel)
{
    // Select values in sixteenths: 0, 1, 2, 3, 5, 7 and 8.
    for (float select : {0.0f, 0.0625f, 0.125f, 0.1875f, 0.3125f, 0.4375f, 0.5f}) {
        // SetUp runs again so each model starts from a fresh engine.
        SetUp();
        for (int k = 0; k < kPartCount; ++k)
            setParameterEverywhere(kBDselect + k, select);
        setParameterEverywhere(kMasterVolume, 1.0f);
        for (auto& step : engine->patterns[0].steps)
            for (int row = 0; row <= PCFRow; ++row)
                step.rows[row] = 2;
        setParameterEverywhere(kPCFenable, 1.0f);
        engine->running = 1;
        const kqvtest::RenderedPairs out = render(20000, 64);
        for (int c = 0; c < 2; ++c)
            for (float x : out.channels[size_t(c)])
                ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.32f + 1e-6f) << select;
    }
}

TEST_F(Mix, ZeroAndOneSampleCalls)
{
    hitEveryStep(BD);
    kqv::OutputPair pairs[kqv::kOutputPairCount];
    float l = 0, r = 0;
    pairs[0] = {&l, &r};
    engine->patternParameters[0][kBDlevel] = 0.25f;
    // A zero-sample call reloads the parameters but leaves the step and the output untouched.
    engine->render(pairs, 2, 0);
    EXPECT_EQ(engine->parameters[kBDlevel].value, 0.25f); // the reload still runs
    EXPECT_EQ(engine->currentStep, 0);
    EXPECT_EQ(l, 0.0f);
    engine->render(pairs, 2, -5);
    engine->render(pairs, 2, 1);
    EXPECT_TRUE(std::isfinite(l));
    // A count of 1.0 after the final one-sample call shows that the zero and negative calls
    // advanced nothing.
    EXPECT_EQ(engine->samplesSinceStart, 1.0);
    kqv::OutputPair none[kqv::kOutputPairCount];
    engine->render(none, 2, 64); // null pairs receive nothing
}

} // namespace
