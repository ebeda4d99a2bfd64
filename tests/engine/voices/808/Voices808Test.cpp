// Properties every 808 voice shares: silence before the first hit and after
// its limit, saturating counters, and finite, bounded output for any inputs.

#include "voices/808/BassDrum808.h"
#include "voices/808/Clap808.h"
#include "voices/808/Claves808.h"
#include "voices/808/CowBell808.h"
#include "voices/808/Cymbal808.h"
#include "voices/808/Hihat808.h"
#include "voices/808/Maracas808.h"
#include "voices/808/Perc808.h"
#include "voices/808/Rimshot808.h"
#include "voices/808/Snare808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

// Inputs a voice receives every sample: four controls (each mapped to a
// setter the way the engine scales it, about 0..1 in normal use), level and
// accent.
struct Inputs {
    // With the defaults every control sits mid-range. Only Perc808 (type) and the open hat (choke,
    // when above 1) read u[3], so the random test's values above 1 reach those paths.
    float u[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float level = 1.0f;
    float accent = 1.0f;
};

// Lets every test loop over all voices through the Generator interface. make builds a fresh voice,
// set applies one Inputs each sample, and tick writes one stereo pair into a two-float array.
struct VoiceKind {
    const char* name;
    std::function<std::unique_ptr<Generator>()> make;
    std::function<void(Generator&, const Inputs&)> set;
    std::function<void(Generator&, float*)> tick;
    double limitSeconds;      // the voice's limit after a hit at 44.1 kHz; < 0: none
    bool limitInControlSteps; // counted in control steps (so longer at higher rates)
    double bound;             // largest output magnitude for inputs near their ranges
};

// The voice's own setters run between setLevel and setAccent. The static_casts are valid because
// make always constructs a V.
template <class V>
VoiceKind kind(const char* name, std::function<void(V&, const Inputs&)> set, double limitSeconds,
               bool limitInControlSteps, double bound)
{
    return {name,
            [] { return std::unique_ptr<Generator>(new V); },
            [set](Generator& g, const Inputs& in) {
                V& v = static_cast<V&>(g);
                v.setLevel(in.level);
                set(v, in);
                v.setAccent(in.accent);
            },
            [](Generator& g, float* pair) { static_cast<V&>(g).tick(pair); },
            limitSeconds,
            limitInControlSteps,
            bound};
}

const std::vector<VoiceKind>& voiceKinds()
{
    // Built once, on the first call, and shared by every test. The two Hihat808 entries differ
    // only in model.
    static const std::vector<VoiceKind> kinds = {
        kind<BassDrum808>("BassDrum808", [](BassDrum808& v, const Inputs& in) {
            v.setTune(in.u[0]);
            v.setTone(in.u[1]);
            v.setDecay(in.u[2]);
        }, 7.0, false, 6.0),
        kind<Snare808>("Snare808", [](Snare808& v, const Inputs& in) {
            v.setTone(in.u[0]);
            // Snappy is scaled by 10, so the random range -0.2..1.2 gives -2..12.
            v.setSnappy(10.0f * in.u[1]);
            v.setNoiseDecay(in.u[2]);
        }, 2.0, true, 40.0),
        kind<Perc808>("Perc808", [](Perc808& v, const Inputs& in) {
            v.setTune(in.u[0]);
            v.setDecay(in.u[1]);
            // int(u x 6.99) maps 0..1 to types 0..6; the random range also yields -1 and 8.
            v.setType(int(in.u[3] * 6.99f));
        }, 3.0, true, 50.0),
        kind<Rimshot808>("Rimshot808", [](Rimshot808& v, const Inputs& in) { v.setTune(2.0f * in.u[0] - 0.5f); },
                         3.0, false, 12.0),
        kind<Claves808>("Claves808", [](Claves808& v, const Inputs& in) {
            v.setTune(2.0f * in.u[0] - 0.5f);
            v.setDecay(in.u[1]);
        }, 2.0, true, 25.0),
        kind<Clap808>("Clap808", [](Clap808& v, const Inputs& in) {
            v.setTone(2.4f * in.u[0] - 0.7f);
            v.setDecay(in.u[1]);
        }, 7.0, true, 15.0),
        kind<Maracas808>("Maracas808", [](Maracas808&, const Inputs&) {}, 2.0, true, 15.0),
        kind<CowBell808>("CowBell808", [](CowBell808& v, const Inputs& in) {
            v.setTune(2.0f * in.u[0] - 0.5f);
            v.setTone(in.u[1]);
            v.setDecay(in.u[2]);
        }, 3.0, true, 15.0),
        kind<Cymbal808>("Cymbal808", [](Cymbal808& v, const Inputs& in) {
            v.setTone(in.u[0]);
            v.setDecay(in.u[1]);
            v.setMode(0);
        }, 12.0, false, 8.2),
        kind<Hihat808>("Hihat808 open", [](Hihat808& v, const Inputs& in) {
            v.setDecay(in.u[0]);
            v.setModel(0);
            // Default Inputs never exceed 1, so only the random test exercises the choke request.
            if (in.u[3] > 1.0f)
                v.setChokeRequest(1);
        }, -1.0, false, 5.0),
        kind<Hihat808>("Hihat808 closed", [](Hihat808& v, const Inputs& in) {
            v.setDecay(in.u[0]);
            v.setModel(1);
        }, -1.0, false, 5.0),
    };
    return kinds;
}

// Noise seed 99 keeps every render repeatable. Writing sharedNoiseSample before set and tick means
// tick sees this sample's noise value.
StereoSignal render(const VoiceKind& k, Generator& voice, int samples, const Inputs& in)
{
    NoiseSource noise(99);
    return renderStereo(samples, [&](float* pair) {
        sharedNoiseSample = noise.next();
        k.set(voice, in);
        k.tick(voice, pair);
    });
}

} // namespace

TEST(Voices808, SilentBeforeTheFirstHitAtEveryRate)
{
    for (const VoiceKind& k : voiceKinds()) {
        for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
            SCOPED_TRACE(testing::Message() << k.name << " at " << rate << " Hz");
            // The rate is set after make, because constructing a voice resets it to 44.1 kHz.
            auto voice = k.make();
            useRate(rate);
            // Velocity 0 and a negative velocity must both leave the voice idle for a whole
            // second.
            voice->trigger(0);
            voice->trigger(-2);
            const StereoSignal out = render(k, *voice, seconds(1.0, rate), Inputs{});
            EXPECT_EQ(peak(out.left), 0.0);
            EXPECT_EQ(peak(out.right), 0.0);
        }
    }
}

// After its limit a voice adds exactly nothing; the hats have none, their
// envelope ends them.
TEST(Voices808, SilentAfterTheirLimit)
{
    for (const VoiceKind& k : voiceKinds()) {
        if (k.limitSeconds < 0.0)
            continue;
        for (double rate : {44100.0, 96000.0}) {
            SCOPED_TRACE(testing::Message() << k.name << " at " << rate << " Hz");
            auto voice = k.make();
            useRate(rate);
            voice->trigger(1);
            // Converts the limit to output samples. Example: Snare808 at 96 kHz gives 2 x 96000 x
            // 96000/44100 ≈ 417,959 samples, while BassDrum808 at 96 kHz gives 7 x 96000 =
            // 672,000.
            const double limit = k.limitSeconds * rate * (k.limitInControlSteps ? rate / 44100.0 : 1.0);
            const Signal out = render(k, *voice, int(limit) + seconds(0.1, rate), Inputs{}).left;
            // The first 50 ms must be audible, so a voice that never sounds cannot pass the
            // silence check.
            EXPECT_GT(peak(out, 0, seconds(0.05, rate)), 0.01);
            // Four samples of slack past the computed limit.
            const int silentFrom = int(limit) + 4;
            EXPECT_EQ(peak(out, silentFrom, int(out.size()) - silentFrom), 0.0);
        }
    }
}

// Counters stop at their largest value instead of overflowing, also for the
// voice that keeps counting while silent.
TEST(Voices808, CountersSaturate)
{
    for (const VoiceKind& k : voiceKinds()) {
        SCOPED_TRACE(k.name);
        auto voice = k.make();
        useRate(192000.0);
        // Three below INT32_MAX, 1000 ticks would pass the maximum if the counter kept adding one.
        // The value must end at or above the preset. No hit is triggered, so the output must be
        // exactly zero.
        voice->sampleCounter = INT32_MAX - 3;
        const Signal out = render(k, *voice, 1000, Inputs{}).left;
        EXPECT_GE(voice->sampleCounter, INT32_MAX - 3);
        EXPECT_EQ(peak(out), 0.0);
    }
}

// Random inputs in and a little beyond their ranges, random hits of every
// velocity, at every rate: the output stays finite and bounded, both
// channels carry the same sound, and the same run gives the same samples.
TEST(Voices808, RandomInputsGiveFiniteBoundedOutput)
{
    // A fixed seed makes every trial's settings reproducible.
    std::mt19937 random(808);
    std::uniform_real_distribution<float> control(-0.2f, 1.2f);
    std::uniform_int_distribution<int> velocity(0, 6);
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    for (const VoiceKind& k : voiceKinds()) {
        for (int trial = 0; trial < 12; ++trial) {
            // Cycles through the four rates, so each rate gets three of the twelve trials.
            const double rate = rates[trial % 4];
            std::vector<Inputs> settings(6);
            std::vector<int> velocities(6);
            for (size_t s = 0; s < settings.size(); ++s) {
                for (float& u : settings[s].u)
                    u = control(random);
                settings[s].level = control(random);
                settings[s].accent = control(random);
                velocities[s] = velocity(random);
            }
            // Each call builds a fresh voice with noise seed trial + 1, so two calls must give
            // identical samples.
            auto run = [&] {
                auto voice = k.make();
                useRate(rate);
                NoiseSource noise(uint32_t(trial + 1));
                int i = 0;
                // A new setting and hit every 4000 samples.
                return renderStereo(24000, [&](float* pair) {
                    // 24000 samples / 4000 = 6 settings, indexed 0..5.
                    const size_t s = size_t(i / 4000);
                    sharedNoiseSample = noise.next();
                    k.set(*voice, settings[s]);
                    if (i % 4000 == 0)
                        voice->trigger(velocities[s]);
                    k.tick(*voice, pair);
                    ++i;
                });
            };
            SCOPED_TRACE(testing::Message() << k.name << ", trial " << trial << " at " << rate << " Hz");
            const StereoSignal out = run();
            ASSERT_TRUE(allFinite(out.left));
            EXPECT_LE(peak(out.left), k.bound);
            // The channels must match exactly, not only within a tolerance.
            EXPECT_EQ(out.left, out.right);
            if (trial < 2) {
                // Only the first two trials are rendered twice, to keep the run short.
                EXPECT_EQ(run().left, out.left);
            }
        }
    }
}

// Inputs that are not numbers, infinite or huge leave the output finite.
TEST(Voices808, NonFiniteInputsGiveFiniteOutput)
{
    const float nasty[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
    for (const VoiceKind& k : voiceKinds()) {
        for (float x : nasty) {
            SCOPED_TRACE(testing::Message() << k.name << " with input " << x);
            auto voice = k.make();
            useRate(48000.0);
            // Level keeps its default of 1, while every control and the accent take the bad value.
            Inputs in;
            for (float& u : in.u)
                u = x;
            in.accent = x;
            // A hit is triggered before rendering, so the bad inputs act on a sounding voice, not
            // an idle one.
            voice->trigger(2);
            const Signal out = render(k, *voice, 9600, in).left;
            EXPECT_TRUE(allFinite(out));
        }
    }
}
