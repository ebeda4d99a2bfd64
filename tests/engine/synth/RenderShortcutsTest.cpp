// Voices and players at rest skip their ticks and setters. Two engines, one
// with the shortcuts and one without, render the same busy material and must
// give the same samples, bit for bit, on every output pair.

#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "samples/SampleBuffer.h"
#include "support/TraceSilencer.h"
#include "synth/Synth808.h"
#include "voices/909/BassDrum909.h"
#include "voices/606/Bd606.h"
#include "voices/606/Metal606.h"
#include "voices/players/PCMPlayer.h"
#include "voices/808/Perc808.h"
#include "voices/606/Sd606.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kqv;

namespace {

const int kModels[] = {kModel808, kModel909, kModel606, kModelKit, kModel505, kModel707, kModel727};

// A decaying tone short enough that a player falls silent between steps.
std::unique_ptr<SampleBuffer> decayingTone(int length, double step)
{
    auto buffer = std::make_unique<SampleBuffer>();
    float* samples = buffer->allocate(length);
    buffer->sampleRate = 44100;
    for (int i = 0; i < length; ++i)
        samples[i] = float(std::sin(i * step) * std::exp(-i / 600.0));
    return buffer;
}

struct Material {
    const char* name;
    float rate;
    int block;
    int stretch;       // render calls cut the block into stretches of this many samples
    bool automated;    // a full automation table
    int improved;      // bit 0: 606, bit 1: 808, bit 2: 909
    bool latchPitch;
    double secondsPerModel;
    bool unsettled;    // rate changes, parameter moves, notes, choked kits, a stop long enough for rest
};

// A parameter's current value and its stored value in every pattern (render
// reloads the stored values at every call).
void setEverywhere(Synth808& e, int i, float v)
{
    e.parameters[i].value = v;
    for (auto& pattern : e.patternParameters)
        pattern[i] = v;
}

void PrintTo(const Material& m, std::ostream* os)
{
    *os << m.name;
}

// One engine with the busy pattern: every part on every step, accents,
// flams, shuffle, the filter effect on half of the parts, multi-out on.
std::unique_ptr<Synth808> busyEngine(const Material& m, bool shortcuts)
{
    buildPlaybackPitchTable();
    auto e = std::make_unique<Synth808>();
    e->seedRandom(4321);
    e->restShortcuts = shortcuts;
    for (int i = 0; i < kEngineParameterCount; ++i)
        setEverywhere(*e, i, 0.5f);
    for (int k = 0; k < kPartCount; ++k) {
        setEverywhere(*e, kBDselect + k, 0.0f);
        setEverywhere(*e, kBDmute + k, 0.0f);
        setEverywhere(*e, kBDfx + k, k % 2 == 0 ? 1.0f : 0.0f);
    }
    setEverywhere(*e, kMasterVolume, 0.7f);
    setEverywhere(*e, kPCFenable, 1.0f);
    e->setSampleRate(m.rate);
    e->setTempo(130.0);
    e->improved606 = m.improved & 1;
    e->improved808 = (m.improved >> 1) & 1;
    e->improved909 = (m.improved >> 2) & 1;
    e->useLatchPitch = m.latchPitch ? 1 : 0;
    e->multiOutEnabled = 1;

    int count = 0;
    auto load = [&](PCMPlayer& player) {
        ++count;
        for (int record = 0; record < 4; ++record)
            player.setSampleBuffer(record, decayingTone(1500 + 250 * (count % 5), 0.04 + 0.02 * record));
        if (count % 4 == 0)
            player.setSourceSampleRate(48000.0f);
    };
    for (auto& p : e->kitPlayers[0])
        load(*p);
    for (auto& p : e->factory909Players)
        load(*p);
    for (auto& p : e->layerPlayers)
        load(*p);
    for (auto& p : e->set505Players)
        load(*p);
    for (auto& p : e->set707727Players)
        load(*p);
    e->bassDrum909->setSampleBuffer(BassDrum909::kBodyBuffer, decayingTone(3000, 0.02));
    e->bassDrum909->setSampleBuffer(BassDrum909::kClickBuffer, decayingTone(300, 0.3));
    static int32_t metal[Metal606::kSlotCount][500];
    for (int s = 0; s < Metal606::kSlotCount; ++s) {
        for (int i = 0; i < 500; ++i)
            metal[s][i] = int32_t(20000.0 * std::sin(i * (0.1 + 0.07 * s)));
        e->metal606->setTable(s, metal[s], 500 - 30 * s);
    }

    Pattern& p = e->patterns[0];
    p.length = 16;
    p.shuffleOn = 1;
    p.shuffle = 40;
    p.flam = 30;
    for (int s = 0; s < kMaxPatternSteps; ++s) {
        for (int row = BD; row <= PCFRow; ++row)
            p.steps[s].rows[row] = uint8_t(1 + (s + row) % 2) | (s % 3 == 0 ? kStepFlamFlag : 0);
        p.steps[s].rows[AC] = uint8_t(s % 4 == 0 ? 1 : 0);
    }
    if (m.automated) {
        e->automation.clear();
        for (int i = 0; i < AutomationTable::kCapacity; ++i)
            e->automation.record(i % kEngineParameterCount, i % 3 == 0 ? 0 : 1 + i % 100, i % 16, 0.4f);
    }
    e->running = 1;
    return e;
}

// The two engines and their output, rendered and compared block by block.
class Twins {
public:
    explicit Twins(const Material& material)
        : m(material), with(busyEngine(material, true)), without(busyEngine(material, false)),
          outWith(24, std::vector<float>(size_t(material.block))),
          outWithout(24, std::vector<float>(size_t(material.block)))
    {
    }

    // Applies the same change to both engines.
    template <typename Change>
    void change(Change f)
    {
        f(*with);
        f(*without);
    }

    // Renders both for the given time; false (with a message) at the first
    // sample that differs.
    ::testing::AssertionResult render(double seconds)
    {
        const long total = long(seconds * double(rate));
        for (long done = 0; done < total; done += m.block) {
            renderBlock(*with, outWith);
            renderBlock(*without, outWithout);
            for (size_t c = 0; c < outWith.size(); ++c)
                if (std::memcmp(outWith[c].data(), outWithout[c].data(), sizeof(float) * size_t(m.block)) != 0) {
                    size_t i = 0;
                    while (std::memcmp(&outWith[c][i], &outWithout[c][i], sizeof(float)) == 0)
                        ++i;
                    return ::testing::AssertionFailure()
                           << m.name << ": pair " << c / 2 << (c % 2 ? " right" : " left") << " differs at sample "
                           << renderedSamples + i << ": " << outWith[c][i] << " with shortcuts, "
                           << outWithout[c][i] << " without";
                }
            renderedSamples += m.block;
            if (m.unsettled)
                unsettle();
        }
        return ::testing::AssertionSuccess();
    }

    void setRate(float newRate)
    {
        rate = newRate;
        change([&](Synth808& e) {
            e.setSampleRate(newRate);
            e.setTempo(125.0);
        });
    }

    const Material& m;
    std::unique_ptr<Synth808> with;
    std::unique_ptr<Synth808> without;
    // Runs before every render call of either engine.
    std::function<void()> beforeEachCall = [] {};

private:
    void renderBlock(Synth808& e, std::vector<std::vector<float>>& out)
    {
        for (auto& channel : out)
            std::fill(channel.begin(), channel.end(), 0.0f);
        for (int at = 0; at < m.block; at += m.stretch) {
            OutputPair pairs[kOutputPairCount];
            for (int q = 0; q < 12; ++q)
                pairs[q] = {out[size_t(2 * q)].data() + at, out[size_t(2 * q + 1)].data() + at};
            beforeEachCall();
            e.render(pairs, 2, std::min(m.stretch, m.block - at));
        }
    }

    // Between blocks: a control moves, a note arrives, the kits are choked.
    void unsettle()
    {
        static const int moved[] = {kLTSwitch, kRSSwitch, kCPSwitch, kAClevel, kBDlevel, kBDtone, kBDdecay, kSDtone,
                                    kSDsnappy, kLTtuning, kHTtuning, kCBtuning, kCYtone, kCYdecay, kOHdecay,
                                    kCHlevel, kPCFcutoff, kPCFresonance, kPCFmangle, kPCFmode, kBDtune, kSDtune,
                                    kLTdecay, kCHdecay, 81, 82, 92, 93, 94, kMasterTune, kBDmute + 2};
        seed = seed * 1664525u + 1013904223u;
        const uint32_t r = seed >> 8;
        if (r % 8 == 0) {
            const int i = moved[(r / 8) % (sizeof moved / sizeof moved[0])];
            const float v = float((r / 512) % 1001) / 1000.0f;
            change([&](Synth808& e) { setEverywhere(e, i, i == kBDmute + 2 ? std::round(v) : v); });
        } else if (r % 16 == 1) {
            const int note = 35 + int((r / 16) % 18);
            const int velocity = 1 + int((r / 512) % 127);
            const int channel = int((r / 65536) % 12);
            const int pitchMode = int((r / 32) % 2);
            change([&](Synth808& e) {
                e.usePitchMode = pitchMode;
                e.NoteOn(note, velocity, channel);
            });
        } else if (r % 256 == 2) {
            change([](Synth808& e) { e.stopKitPlayers(); });
        }
    }

    float rate = m.rate;
    long renderedSamples = 0;
    uint32_t seed = 99;
    std::vector<std::vector<float>> outWith;
    std::vector<std::vector<float>> outWithout;
};

class RenderShortcuts : public ::testing::TestWithParam<Material> {
protected:
    kqvtest::TraceSilencer quiet;
};

TEST_P(RenderShortcuts, GiveTheSameSamplesOnEveryOutputPair)
{
    Twins twins(GetParam());
    const Material& m = twins.m;
    for (int model : kModels) {
        twins.change([&](Synth808& e) {
            for (int k = 0; k < kPartCount; ++k)
                setEverywhere(e, kBDselect + k, float(model) / 16.0f);
        });
        ASSERT_TRUE(twins.render(m.secondsPerModel)) << "model " << model;
        if (m.unsettled && model == kModel606)
            twins.setRate(m.rate == 44100.0f ? 48000.0f : 44100.0f);
    }
    if (!m.unsettled)
        return;

    // A stop long enough for the short voices and every player to come to
    // rest, then a change of the improved models and a new start.
    twins.change([](Synth808& e) { e.running = 0; });
    ASSERT_TRUE(twins.render(2.05));
    EXPECT_TRUE(twins.with->sd606->isAtRest());
    EXPECT_TRUE(twins.with->activePlayers[BD - 1]->isAtRest());
    twins.change([](Synth808& e) {
        e.improved606 ^= 1;
        e.improved808 ^= 1;
        e.improved909 ^= 1;
        e.running = 1;
    });
    for (int model : {kModel808, kModel909, kModel606, kModelKit}) {
        twins.change([&](Synth808& e) {
            for (int k = 0; k < kPartCount; ++k)
                setEverywhere(e, kBDselect + k, float(model) / 16.0f);
        });
        ASSERT_TRUE(twins.render(m.secondsPerModel)) << "model " << model << " after the stop";
    }
}

// A tom that came to rest at 44.1 kHz wakes without a hit when the rate
// rises (its time limit grows with the rate). A type change made while it
// rested must have restarted its glide in both engines.
TEST(RenderShortcutsAtRest, AVoiceWokenByAHigherRateKeepsItsState)
{
    kqvtest::TraceSilencer quiet;
    const Material m{"tom", 44100.0f, 256, 256, false, 7, true, 0.0, false};
    Twins twins(m);
    twins.change([](Synth808& e) {
        e.running = 0;
        PatternStep step = {};
        step.rows[LT] = 2;
        e.triggerStep(step);
    });
    ASSERT_TRUE(twins.render(3.1));
    ASSERT_TRUE(twins.with->perc808[0]->isAtRest());
    for (float position : {1.0f, 0.5f}) { // tom, then conga again
        twins.change([&](Synth808& e) { setEverywhere(e, kLTSwitch, position); });
        ASSERT_TRUE(twins.render(0.01));
    }
    twins.setRate(96000.0f);
    ASSERT_TRUE(twins.render(0.3));
    EXPECT_FALSE(twins.with->perc808[0]->isAtRest());
}

// Constructing a voice anywhere in the process (another engine, say) sets
// the process-wide rate back to 44.1 kHz; each render call then runs its
// first sample at that rate and the rest at the engine's own. A 606 bass
// drum whose time limit has passed at 44.1 kHz but not at 96 kHz rests for
// one sample and sounds for the others, in both engines.
TEST(RenderShortcutsAtRest, RestIsJudgedAtTheRateOfEachSample)
{
    kqvtest::TraceSilencer quiet;
    const Material m{"rates", 96000.0f, 256, 256, false, 7, true, 0.0, false};
    Twins twins(m);
    twins.change([](Synth808& e) {
        e.running = 0;
        for (int k = 0; k < kPartCount; ++k)
            setEverywhere(e, kBDselect + k, float(kModel606) / 16.0f);
        PatternStep step = {};
        step.rows[BD] = 2;
        e.triggerStep(step);
    });
    ASSERT_TRUE(twins.render(2.0));
    twins.beforeEachCall = [] { setGlobalSampleRate(44100.0f); };
    ASSERT_TRUE(twins.render(0.05));
    EXPECT_FALSE(twins.with->bd606->isAtRest());
}

// Sample players with latch pitch off follow the master tune while they
// rest: their playback ratio keeps settling. A long render call with the
// tune still gliding, then new hits, must sound the same in both engines.
TEST(RenderShortcutsAtRest, RestingPlayersFollowAGlidingTune)
{
    kqvtest::TraceSilencer quiet;
    const Material m{"glide", 44100.0f, 20000, 20000, false, 7, false, 0.0, false};
    Twins twins(m);
    const int notes[] = {36, 38, 41, 45, 48, 37, 39, 49, 51, 46, 42};
    auto hitEveryPart = [&] {
        twins.change([&](Synth808& e) {
            for (int note : notes)
                e.NoteOn(note, 100, 0);
        });
    };
    twins.change([](Synth808& e) {
        e.running = 0;
        for (int k = 0; k < kPartCount; ++k)
            setEverywhere(e, kBDselect + k, float(kModelKit) / 16.0f);
    });
    hitEveryPart();
    ASSERT_TRUE(twins.render(0.5));
    for (float tune : {0.8f, 0.3f}) {
        twins.change([&](Synth808& e) { setEverywhere(e, kMasterTune, tune); });
        ASSERT_TRUE(twins.render(0.45));
        hitEveryPart();
        ASSERT_TRUE(twins.render(0.1));
    }
}

// A stopped engine whose every voice rests runs only what never rests
// once a pass has found the rest. Controls moved between calls, the tune
// gliding through them and a hit from a note must sound the same as without
// that shortcut, for each set of improved models.
TEST(RenderShortcutsAtRest, AStoppedEngineSoundsTheSame)
{
    kqvtest::TraceSilencer quiet;
    for (int improved : {0, 2, 5, 7}) {
        const Material m{"stopped", 44100.0f, 4096, 1024, false, improved, improved == 2, 0.0, false};
        Twins twins(m);
        // The longest rest time of a voice is three seconds; the plain 909
        // bass drum loops its body cycle, so only one without a body rests.
        twins.change([](Synth808& e) {
            e.running = 0;
            e.bassDrum909->setSampleBuffer(BassDrum909::kBodyBuffer, std::make_unique<SampleBuffer>());
        });
        ASSERT_TRUE(twins.render(3.2)) << "improved " << improved;
        twins.change([](Synth808& e) {
            setEverywhere(e, kSDlevel, 0.9f);
            setEverywhere(e, kSDtone, 0.2f);
            setEverywhere(e, kSDsnappy, 0.8f);
            setEverywhere(e, kMasterTune, 0.6f);
        });
        ASSERT_TRUE(twins.render(0.5)) << "improved " << improved;
        twins.change([](Synth808& e) {
            e.NoteOn(38, 120, 0);
            e.NoteOn(49, 90, 0);
        });
        ASSERT_TRUE(twins.render(3.5)) << "improved " << improved;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BusyPattern, RenderShortcuts,
    ::testing::Values(
        // name, rate, block, stretch, automated, improved, latch, seconds per model, unsettled
        Material{"busy44k", 44100.0f, 512, 32, true, 7, true, 0.3, false},
        Material{"busy96k", 96000.0f, 256, 32, true, 7, true, 0.15, false},
        Material{"plainModels44k", 44100.0f, 256, 256, false, 0, false, 0.25, true},
        Material{"mixed96k", 96000.0f, 200, 40, true, 5, false, 0.15, true}),
    [](const ::testing::TestParamInfo<Material>& info) { return std::string(info.param.name); });

} // namespace
