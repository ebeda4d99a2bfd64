/*
 * Checks the engine object by itself: the defaults of a fresh engine, the limits that
 * selectPattern, setTempo, setSampleRate and setDataFolder apply, and the path a parameter change
 * takes through setParameter, setParameters, reloadParameters and setParameterAndRemember. The
 * first two tests build a bare engine. The parameter tests use EngineFixture, which sets every
 * stored value to 0.5, so untouched stored values read 0.5. The batch test runs the same changes
 * one by one on one engine and all at once on another, then compares the two byte for byte.
 */
#include "synth/EngineFixture.h"

#include "dsp/GlobalDspState.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace kqv;
using kqvtest::EngineFixture;

namespace {

TEST(EngineObject, FreshEngineDefaults)
{
    kqvtest::TraceSilencer quiet;
    auto engine = std::make_unique<Synth808>();
    EXPECT_EQ(engine->tempo, 120.0);
    // 44100 / (120 / 60 × 4) = 5512.5, so a fresh engine computes its step length from 120 BPM and
    // a 44100 Hz rate.
    EXPECT_EQ(engine->samplesPerStep, 5512.5);
    EXPECT_EQ(engine->stepRateFactor, 1.0);
    EXPECT_EQ(engine->currentPattern, 0);
    EXPECT_EQ(engine->nextPattern, 0);
    EXPECT_EQ(engine->currentStep, 0);
    EXPECT_EQ(engine->running, 0);
    EXPECT_EQ(engine->patternWrite, 1);
    EXPECT_EQ(engine->editPart, 0);
    EXPECT_EQ(engine->lastTouchedParameter, -1);
    EXPECT_EQ(engine->automation.count, 0);
    for (float g : engine->noteGain)
        EXPECT_EQ(g, 1.0f);
    for (int p = 0; p < kPatternCount; ++p) {
        EXPECT_EQ(engine->patterns[p].length, 16);
        // A bare engine's stored parameters start at 0 for every pattern; the fixture's 0.5 is
        // written only later, by its setup.
        for (int i = 0; i < kParameterSlotCount; ++i)
            ASSERT_EQ(engine->patternParameters[p][i], 0.0f);
    }
    for (int k = 0; k < kPartCount; ++k) {
        ASSERT_NE(engine->activePlayers[k], nullptr);
        for (int p = 0; p < kPatternCount; ++p)
            ASSERT_NE(engine->kitPlayers[p][k], nullptr);
    }
    for (const auto& layer : engine->layerPlayers)
        EXPECT_NE(layer, nullptr);
}

TEST(EngineObject, SelectPatternTempoAndRate)
{
    kqvtest::TraceSilencer quiet;
    auto engine = std::make_unique<Synth808>();
    struct Case { int asked, selected; };
    // selectPattern clamps to 0 through 127 and sets the next pattern along with the current one.
    for (const Case c : {Case{-5, 0}, Case{300, 127}, Case{64, 64}}) {
        engine->selectPattern(c.asked);
        EXPECT_EQ(engine->currentPattern, c.selected);
        EXPECT_EQ(engine->nextPattern, c.selected);
    }
    struct TempoCase { double bpm, tempo; };
    // Tempo is clamped to 1 through 999 BPM. NaN and infinity give 120, not the previous 999, and
    // samplesPerStep stays finite and positive in every case.
    for (const TempoCase c : {TempoCase{120, 120}, TempoCase{0, 1}, TempoCase{-40, 1}, TempoCase{5000, 999},
                              TempoCase{NAN, 120}, TempoCase{INFINITY, 120}}) {
        engine->setTempo(c.bpm);
        EXPECT_EQ(engine->tempo, c.tempo) << c.bpm;
        EXPECT_TRUE(std::isfinite(engine->samplesPerStep) && engine->samplesPerStep > 0.0);
    }
    engine->setSampleRate(96000.0f);
    EXPECT_EQ(globalSampleRate, 96000.0);
    EXPECT_DOUBLE_EQ(globalRateRatio, 44100.0 / 96000.0);
    // A zero rate is ignored, and the engine keeps 96000.
    engine->setSampleRate(0.0f);
    EXPECT_EQ(engine->sampleRate, 96000.0f);

    // A sample folder that does not fit is refused, never cut.
    EXPECT_TRUE(engine->setDataFolder("/data/Samples/"));
    // Paths of 256 and 600 characters are refused while 255 is accepted, and each refusal leaves
    // the earlier folder in place.
    for (const size_t length : {size_t(256), size_t(600)}) {
        const std::string longPath(length, 'x');
        EXPECT_FALSE(engine->setDataFolder(longPath.c_str())) << length;
        EXPECT_STREQ(engine->dataFolder, "/data/Samples/");
    }
    EXPECT_TRUE(engine->setDataFolder(std::string(255, 'x').c_str()));
    EXPECT_EQ(std::strlen(engine->dataFolder), 255u);
}

using EngineParameters = EngineFixture;

TEST_F(EngineParameters, RecordingRuleAndReload)
{
    engine->editPart = PCFRow;
    engine->patternWrite = 1;
    engine->setParameter(kBDtone, 0.9f);
    // Recording needs patternWrite and the filter-effect row as the edit part, both set above.
    engine->setParameter(kBDtone, 0.9f); // unchanged against the stored value
    EXPECT_EQ(engine->automation.count, 1);
    EXPECT_TRUE(engine->findAutomationPoint(kBDtone));

    engine->usePatternParameters = 0;
    engine->setParameter(kBDdecay, 0.1f);
    // With per-pattern values off, the stored value stays at the fixture's 0.5. Each call
    // therefore differs from it and records, while getEffectiveParameter returns the live 0.1.
    engine->setParameter(kBDdecay, 0.1f); // the stored value stays, so both record
    EXPECT_EQ(engine->automation.count, 2);
    EXPECT_EQ(engine->patternParameters[0][kBDdecay], 0.5f);
    EXPECT_EQ(engine->getEffectiveParameter(kBDdecay), 0.1f);

    engine->usePatternParameters = 1;
    engine->automation.record(kBDlevel, 0, 0, -0.5f); // negative: no point
    engine->patternParameters[0][kBDlevel] = 0.3f;
    // After the reload, level takes the stored 0.3 because its negative recording left no point,
    // and tone still reads the 0.9 written above.
    engine->reloadParameters(0, 0);
    EXPECT_EQ(engine->parameters[kBDlevel].value, 0.3f);
    EXPECT_EQ(engine->parameters[kBDtone].value, 0.9f);

    engine->setParameterAndRemember(kSDtone, 0.2f);
    EXPECT_EQ(engine->lastTouchedParameter, kSDtone);
    engine->setParameterAndRemember(9999, 0.2f); // out of range: ignored
    EXPECT_EQ(engine->lastTouchedParameter, kSDtone);
}

// Many changes at once store and record exactly what the same changes one
// by one do, repeated indices, unchanged values and indices out of range
// included, with the PCF row written or not, values kept per pattern or not.
TEST_F(EngineParameters, ManyChangesAtOnceMatchOneByOne)
{
    std::vector<Synth808::ParameterChange> changes;
    // Indices run from -20 to 279, so they include negative, repeated and out-of-range indices.
    // Values are multiples of 1/7, so the same value often repeats.
    for (int k = 0; k < 600; ++k)
        changes.push_back({(k * 37) % 300 - 20, float((k * 13) % 7) / 7.0f});
    for (const int writing : {0, 1})
        for (const int perPattern : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "writing " << writing << ", per pattern " << perPattern);
            auto one = std::make_unique<Synth808>();
            auto all = std::make_unique<Synth808>();
            for (Synth808* e : {one.get(), all.get()}) {
                e->editPart = writing != 0 ? PCFRow : 0;
                e->patternWrite = 1;
                e->usePatternParameters = perPattern;
                e->currentPattern = 3;
                e->currentStep = 5;
                // Both engines start with the same 900 points spread over 166 parameters, 7
                // patterns and 9 steps, so the batch path has to find and update existing points
                // exactly as the single path does.
                for (int i = 0; i < 900; ++i)
                    e->automation.record(i % 166, i % 7, i % 9, 0.25f);
            }
            for (const auto& c : changes)
                one->setParameter(c.index, c.value);
            all->setParameters(changes.data(), int(changes.size()));
            // The automation is compared as raw bytes, so slot order, free flags and count must
            // all match, not only the recorded values.
            EXPECT_EQ(std::memcmp(&one->automation, &all->automation, sizeof one->automation), 0);
            EXPECT_EQ(std::memcmp(one->patternParameters, all->patternParameters, sizeof one->patternParameters), 0);
            for (int i = 0; i < kParameterSlotCount; ++i)
                ASSERT_EQ(one->parameters[i].value, all->parameters[i].value) << i;
        }
}

} // namespace
