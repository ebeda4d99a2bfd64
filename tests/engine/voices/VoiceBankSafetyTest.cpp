// Properties every 909 and 606 voice must keep whatever it is given: silence
// before the first hit, silence past its time limit, counters that never
// overflow, and finite, bounded, reproducible output under random use.

#include "voices/909/BassDrum909.h"
#include "voices/909/BassDrum909DefaultTables.h"
#include "voices/606/Bd606.h"
#include "voices/909/Bd909.h"
#include "voices/909/Clap909.h"
#include "voices/606/Cy606.h"
#include "voices/606/Metal606.h"
#include "voices/606/Metal606TableSet.h"
#include "voices/909/Noise909.h"
#include "voices/606/Perc606.h"
#include "voices/909/Perc909.h"
#include "voices/606/Sd606.h"
#include "voices/909/Sd909.h"
#include "voices/VoiceDriver.h"

#include "dsp/SharedTables.h"
#include "util/EngineRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

// Chooses how limitSeconds becomes a sample count. None means the time-limit test skips the entry.
// Samples means limitSeconds times the rate. ControlSteps means limitSeconds times rate squared
// over 44100.
enum class Limit { None, Samples, ControlSteps };

// Ties one voice to the callback that feeds it one sample, the callback that scatters its
// controls, and the limits the tests check against it.
struct VoiceEntry {
    std::string name;
    Generator* voice;
    std::function<void(float*)> tick;
    std::function<void(EngineRandom&)> randomize; // every control to a random value in its range
    // The random-use test requires the peak of the left channel to stay at or below this value.
    double bound;                                 // largest magnitude the voice can produce
    Limit limit = Limit::None;
    // Worked numbers: Bd606 (Samples, 4.0) at 96000 gives 384000 samples. Clap909 (ControlSteps,
    // 7.0) at 96000 gives 7 x 96000 x 96000 / 44100, about 1462857 samples.
    double limitSeconds = 0.0; // in units of globalSampleRate samples or control steps
};

// Divides by 2^31, so any draw below 2^31 lands in [0, 1).
float uniform(EngineRandom& r)
{
    return float(r.next()) / 2147483648.0f;
}

// Every 909 and 606 voice, fed as the render feeds them (the metal source
// ticks first and drives the three cymbal voices).
struct VoiceBank {
    BassDrum909 bassDrum;
    Noise909 noise;
    Clap909 clap;
    Bd606 bd606;
    Sd606 sd606;
    Perc606 lowTom, highTom;
    Metal606 metal;
    Cy606 cymbals[3];
    Bd909 bd909;
    Sd909 sd909;
    Perc909 perc909;
    float metalOut = 0.0f;
    std::vector<VoiceEntry> entries;

    VoiceBank()
    {
        // Tables and types are set up before any entry is built, so the first tick already sees
        // them.
        loadDefaultBassDrum909Tables(bassDrum);
        Metal606TableSet().attachTo(metal);
        highTom.setType(1);
        for (int t = 0; t < 3; ++t)
            cymbals[t].setType(t);

        // Accent and level are shared by every Generator, so each randomize callback except those
        // of Metal606 and the unrendered 909 voices starts with these two.
        auto common = [](Generator& g, EngineRandom& r) {
            g.setAccent(uniform(r));
            g.setLevel(uniform(r));
        };
        // Entry 0 must be the metal source. It stores its sample in metalOut before the cymbal
        // entries read it, and render hands only entry 0 the event callback.
        entries.push_back({"Metal606", &metal, [this](float* p) { metalOut = metal.tick(); p[0] += metalOut; },
                           [](EngineRandom&) {}, 3.0});
        entries.push_back({"BassDrum909", &bassDrum, [this](float* p) { bassDrum.tick(p); },
                           [this, common](EngineRandom& r) {
                               common(bassDrum, r);
                               // Pitch spans [-2, 2) rather than [0, 1) like the other controls.
                               bassDrum.setPitch(uniform(r) * 4.0f - 2.0f);
                               bassDrum.setClickLevel(uniform(r));
                               bassDrum.setDecay(uniform(r));
                               bassDrum.setSweep(uniform(r));
                           },
                           150.0});
        entries.push_back({"Noise909", &noise, [this](float* p) { noise.tick(p); },
                           [this, common](EngineRandom& r) {
                               common(noise, r);
                               noise.setSnappy(uniform(r));
                               noise.setTone(uniform(r));
                               noise.setHitLevel(uniform(r));
                               noise.setOutputGains(uniform(r), uniform(r));
                           },
                           20.0});
        entries.push_back({"Clap909", &clap, [this](float* p) { clap.tick(p); },
                           [this, common](EngineRandom& r) {
                               common(clap, r);
                               clap.setAttackRate(uniform(r));
                               clap.setTone(uniform(r));
                           },
                           60.0, Limit::ControlSteps, 7.0});
        entries.push_back({"Bd606", &bd606, [this](float* p) { bd606.tick(p); },
                           [this, common](EngineRandom& r) {
                               common(bd606, r);
                               bd606.setClickLevel(uniform(r));
                               bd606.setDecay(uniform(r));
                               bd606.setTune(uniform(r));
                           },
                           8.0, Limit::Samples, 4.0}); // tone 3 plus click 4.8
        entries.push_back({"Sd606", &sd606, [this](float* p) { sd606.tick(p); },
                           [this, common](EngineRandom& r) {
                               common(sd606, r);
                               sd606.setDecay(uniform(r));
                               sd606.setTone(uniform(r));
                               sd606.setTune(uniform(r));
                               sd606.setSnappy(uniform(r));
                           },
                           12.0, Limit::Samples, 2.0}); // 2 x accent 3 x 2
        for (Perc606* tom : {&lowTom, &highTom}) {
            entries.push_back({tom == &lowTom ? "Perc606 low" : "Perc606 high", tom,
                               [tom](float* p) {
                                   tom->setType(tom->getType());
                                   tom->tick(p);
                               },
                               [tom, common](EngineRandom& r) {
                                   common(*tom, r);
                                   tom->setTune(uniform(r));
                                   tom->setDecay(uniform(r));
                               },
                               7.5, Limit::Samples, 3.0}); // (1 + click 0.5) x accent 5
        }
        // Each cymbal copies metalOut into its input just before ticking. It therefore depends on
        // the metal entry having ticked earlier in the same sample.
        for (int t = 0; t < 3; ++t) {
            Cy606* cy = &cymbals[t];
            entries.push_back({"Cy606 type " + std::to_string(t), cy,
                               [this, cy](float* p) {
                                   cy->setInput(metalOut);
                                   cy->tick(p);
                               },
                               [cy, common](EngineRandom& r) {
                                   common(*cy, r);
                                   cy->setDecay(uniform(r));
                                   cy->setTone(uniform(r));
                               },
                               t == 0 ? 3.0 : 1.5, Limit::ControlSteps, 5.0}); // held value limited to 1 (2 for type 0)
        }
        // These voices get bound 0.0 and no limit, so the random-use test passes only if their
        // peak stays at 0 even when they are triggered.
        for (Generator* g : std::initializer_list<Generator*>{&bd909, &sd909, &perc909})
            entries.push_back({"unrendered 909", g, [g](float* p) { p[0] += g->tick(); }, [](EngineRandom&) {}, 0.0});
    }

    // Renders every entry for sampleCount samples; events(i, bank) runs
    // before each sample. Returns each entry's left channel.
    std::vector<Signal> render(int sampleCount, const std::function<void(int)>& events = {})
    {
        // Only entry 0 carries the event callback, so events run once per sample instead of once
        // per entry. With no events given, every entry gets an empty function.
        std::vector<DrivenVoice> driven;
        for (size_t k = 0; k < entries.size(); ++k)
            driven.push_back({k == 0 && events ? events : std::function<void(int)>{}, entries[k].tick});
        return renderTogether(sampleCount, driven);
    }
};

const float kRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f};

class VoiceBankSafety : public ::testing::Test {
protected:
    // The pitch table is built before each test constructs its banks. TearDown puts the global
    // rate back to 44100 so later tests do not inherit 192000 or 96000.
    void SetUp() override { buildPlaybackPitchTable(); }
    void TearDown() override { setGlobalSampleRate(44100.0f); }
};

} // namespace

TEST_F(VoiceBankSafety, SilentBeforeTheFirstHitAtEveryRate)
{
    // Each rate gets a fresh bank and renders one second (int(rate) samples) with random controls
    // but no trigger.
    for (float rate : kRates) {
        VoiceBank bank;
        setGlobalSampleRate(rate);
        EngineRandom random(7);
        for (auto& e : bank.entries)
            e.randomize(random);
        const auto out = bank.render(int(rate));
        for (size_t k = 1; k < out.size(); ++k) // entry 0 is the metal source itself
            EXPECT_LE(peak(out[k]), 1e-4) << bank.entries[k].name << " at " << rate;
    }
}

TEST_F(VoiceBankSafety, SilentPastTheTimeLimit)
{
    for (float rate : {44100.0f, 96000.0f}) {
        VoiceBank bank;
        setGlobalSampleRate(rate);
        // The render must cover the longest limit. At 96000 the Clap909 entry dominates with about
        // 1462857 samples, plus a 1000-sample tail for the silence window.
        double longest = 0.0;
        for (const auto& e : bank.entries) {
            const double samples = e.limit == Limit::ControlSteps ? e.limitSeconds * rate * rate / 44100.0
                                                                  : e.limitSeconds * rate;
            longest = std::max(longest, samples);
        }
        // Every entry, the metal source included, is triggered with value 1 on the first sample
        // only.
        const auto out = bank.render(int(longest) + 1000, [&](int i) {
            if (i == 0)
                for (auto& e : bank.entries)
                    e.voice->trigger(1);
        });
        for (size_t k = 0; k < out.size(); ++k) {
            const VoiceEntry& e = bank.entries[k];
            if (e.limit == Limit::None)
                continue;
            // The voice must sound within its first 2000 samples, so later silence cannot come
            // from never having played.
            EXPECT_GT(peak(out[k], 0, 2000), 1e-3) << e.name;
            const double limit = e.limit == Limit::ControlSteps ? e.limitSeconds * rate * rate / 44100.0
                                                                : e.limitSeconds * rate;
            // A 4-sample margin past the limit. For example, Bd606 at 44100 gives from = 176400 +
            // 4 = 176404, and samples 176404 to 176903 must be exactly 0.
            const int from = int(limit) + 4;
            EXPECT_EQ(peak(out[k], from, 500), 0.0) << e.name << " at " << rate;
            // The 9990 samples ending 10 before the silent window must hold some sound. This fails
            // a limit set far later than where the voice actually stops.
            EXPECT_GT(peak(out[k], from - 10000, 9990), 0.0) << e.name << " falls silent too early";
        }
    }
}

TEST_F(VoiceBankSafety, SampleCountersNeverOverflow)
{
    // Long after its last hit a counting voice sits near the counter's top.
    VoiceBank bank;
    // Starts every counter 3 below the top, then renders 10 samples. A counter that wrapped would
    // end up negative and fail the check below.
    for (auto& e : bank.entries)
        e.voice->sampleCounter = INT32_MAX - 3;
    const auto out = bank.render(10);
    for (size_t k = 0; k < out.size(); ++k) {
        const VoiceEntry& e = bank.entries[k];
        EXPECT_TRUE(allFinite(out[k])) << e.name;
        EXPECT_GE(e.voice->sampleCounter, INT32_MAX - 3) << e.name;
    }
    // Ten calls from INT32_MAX - 3 would pass the top. Landing exactly on INT32_MAX means the
    // metal counter must stop there.
    EXPECT_EQ(bank.metal.sampleCounter, INT32_MAX); // counts every call
}

TEST_F(VoiceBankSafety, RandomUseGivesFiniteBoundedReproducibleOutput)
{
    // Everything random comes from the seed, the rate included, so two runs with one seed must
    // make the same draws in the same order. Each run renders 1.5 seconds.
    auto run = [](uint32_t seed) {
        EngineRandom random(seed);
        const float rate = kRates[random.next() % 4];
        VoiceBank bank;
        setGlobalSampleRate(rate);
        const int count = int(rate * 1.5);
        auto out = bank.render(count, [&](int i) {
            // Controls are scattered every 256 samples. Each entry then has about a 1 in 3000
            // chance per sample of a trigger with value 1 to 6, and about 1 in 20000 of a choke.
            if (i % 256 == 0)
                for (auto& e : bank.entries)
                    e.randomize(random);
            for (auto& e : bank.entries) {
                if (random.next() % 3000 == 0)
                    e.voice->trigger(1 + random.next() % 6);
                if (random.next() % 20000 == 0)
                    e.voice->choke(1);
            }
        });
        std::vector<std::string> names;
        std::vector<double> bounds;
        for (const auto& e : bank.entries) {
            names.push_back(e.name);
            bounds.push_back(e.bound);
        }
        // Names, bounds and rate are copied out because the bank itself is destroyed when run
        // returns.
        return std::make_tuple(out, names, bounds, rate);
    };
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        const auto [out, names, bounds, rate] = run(seed);
        for (size_t k = 0; k < out.size(); ++k) {
            EXPECT_TRUE(allFinite(out[k])) << names[k] << " seed " << seed;
            EXPECT_LE(peak(out[k]), bounds[k]) << names[k] << " seed " << seed << " rate " << rate;
        }
        // A second run with the same seed builds a new bank and sets the rate again. It must match
        // sample for sample, so no state may carry over from the first run.
        const auto again = std::get<0>(run(seed));
        for (size_t k = 0; k < out.size(); ++k)
            EXPECT_TRUE(out[k] == again[k]) << names[k] << " is not reproducible, seed " << seed;
    }
}
