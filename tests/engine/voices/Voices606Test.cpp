/*
 * Tests the 606 voices by driving each one through renderOne or renderTogether with hits at chosen
 * samples and measuring the left channel it returns: dominant frequency, tail decay rate, RMS
 * level ratios and exact equality between twins. Twins rendered together share one noise stream,
 * so any difference between them comes from the single input that differs. The fixture builds the
 * playback pitch table before every test and restores the global sample rate to 44.1 kHz
 * afterwards, because several tests change that global. Cymbals and hats get their input from a
 * Metal606 fed by a Metal606TableSet, passed in with setInput on every tick.
 */
#include "voices/606/Bd606.h"
#include "voices/606/Cy606.h"
#include "voices/606/Metal606.h"
#include "voices/606/Metal606TableSet.h"
#include "voices/606/Perc606.h"
#include "voices/common/RotatingSinePair.h"
#include "voices/606/Sd606.h"
#include "voices/VoiceDriver.h"

#include "dsp/SharedTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace kqv;
using namespace kqvtest;

namespace {

class Voices606 : public ::testing::Test {
protected:
    void SetUp() override { buildPlaybackPitchTable(); }
    // setGlobalSampleRate changes process-wide state, so without this reset a test that renders at
    // 96 kHz would leave later tests running at that rate.
    void TearDown() override { setGlobalSampleRate(44100.0f); }
};

// The frequency a rotating sine pair turns at for a nominal frequency F:
// 2 cos(theta) = 2 - eps^2 with eps = F x ratio x angle scale.
double pairFrequency(double nominal, double rate)
{
    // The ratio 44100 / rate shrinks the per-sample angle as the rate rises. At 88.2 kHz eps is
    // half of its 44.1 kHz value, so the pair turns at the same frequency in Hz.
    const double eps = nominal * (44100.0 / rate) * double(RotatingSinePair::kAngleScale);
    // Solves 2 cos(theta) = 2 - eps^2 for theta exactly instead of using the small-angle value
    // theta = eps. It then converts radians per sample to Hz with rate / (2 pi).
    return rate * std::acos(1.0 - eps * eps / 2.0) / (2.0 * M_PI);
}

// The events closure triggers the voice once for each listed (sample, velocity) pair that matches
// the current sample, in list order. The hits are copied into the closure, but the voice is
// captured by reference, so it must outlive the render.
template <class Voice>
DrivenVoice hitsAt(Voice& voice, std::vector<std::pair<int, int>> hits, std::function<void()> before = {})
{
    return {[&voice, hits](int i) {
                for (const auto& [at, velocity] : hits)
                    if (i == at)
                        voice.trigger(velocity);
            },
            [&voice, before](float* pair) {
                // Runs inside tick, so it runs after that sample's events. A setter passed here,
                // such as setType or setInput, therefore takes effect on every sample, including
                // the hit's own tick.
                if (before)
                    before();
                voice.tick(pair);
            }};
}

// Compares the floats exactly, with no tolerance. The size check comes first so that std::equal
// never reads past the end of b.
bool identical(const Signal& a, const Signal& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

TEST_F(Voices606, TonePitchesFollowTuneAtAnyRate)
{
    struct Case {
        const char* voice;
        float rate;
        float tune;
        int type;
        double nominalHz; // the oscillator's frequency once its sweep is over
        int windowStart;  // at 44.1 kHz
    };
    // Worked nominals: Bd606's tune maps 0, 0.5 and 1 to 32.5, 65 and 130 Hz, and 0.75 gives 65 x
    // sqrt 2. Sd606 spans a quarter octave either side of 215 Hz. Perc606 type 0 gives 70.5 Hz at
    // tune 0.25 and 282 Hz at 0.75, and type 1 gives 100 Hz and 200 Hz.
    const Case cases[] = {
        {"Bd606", 44100, 0.0f, 0, 65.0 * 0.5, 2000},  {"Bd606", 44100, 0.5f, 0, 65.0, 2000},
        {"Bd606", 44100, 1.0f, 0, 130.0, 2000},       {"Bd606", 96000, 0.75f, 0, 65.0 * std::sqrt(2.0), 2000},
        {"Sd606", 44100, 0.0f, 0, 215.0 * std::pow(2.0, -0.25), 3000},
        {"Sd606", 44100, 1.0f, 0, 215.0 * std::pow(2.0, 0.25), 3000},
        {"Sd606", 192000, 0.5f, 0, 215.0, 3000},
        {"Perc606", 44100, 0.25f, 0, 141.0 * 0.5, 5000}, {"Perc606", 44100, 0.75f, 0, 141.0 * 2.0, 5000},
        {"Perc606", 44100, 0.5f, 1, 200.0, 5000},        {"Perc606", 48000, 0.25f, 1, 100.0, 5000},
    };
    // All three voices are built fresh for each case, but only the one the case names is driven.
    for (const Case& c : cases) {
        Bd606 bd;
        Sd606 sd;
        Perc606 tom;
        setGlobalSampleRate(c.rate);
        DrivenVoice driven;
        if (std::string(c.voice) == "Bd606") {
            bd.setTune(c.tune);
            bd.setDecay(1.0f);
            driven = hitsAt(bd, {{0, 1}});
        } else if (std::string(c.voice) == "Sd606") {
            sd.setTune(c.tune);
            sd.setSnappy(0.0f); // the tone alone
            driven = hitsAt(sd, {{0, 1}});
        } else {
            tom.setTune(c.tune);
            // The type is reapplied on every tick through the before hook rather than once before
            // the render.
            driven = hitsAt(tom, {{0, 1}}, [&tom, &c] { tom.setType(c.type); });
        }
        // Window positions are written for 44.1 kHz and scaled to the case's rate. At 96 kHz the
        // scale is about 2.177, so the start of 2000 becomes 4353 samples and the 8192-sample
        // window becomes 17834.
        const double scale = c.rate / 44100.0;
        const Signal x = renderOne(int((c.windowStart + 8192) * scale), driven);
        const double expected = pairFrequency(c.nominalHz, c.rate);
        // Searches only within ±30% of the expected frequency, which keeps harmonics and sweep
        // remnants out of the search.
        const double measured = dominantFrequency(x, int(c.windowStart * scale), int(8192 * scale), c.rate,
                                                  expected * 0.7, expected * 1.3, 0.05);
        EXPECT_NEAR(measured, expected, expected * 0.005)
            << c.voice << " rate " << c.rate << " tune " << c.tune << " type " << c.type;
    }
}

TEST_F(Voices606, DecaySettingsSetTheTailRate)
{
    struct Case {
        const char* voice;
        float decay;
        double coefficient; // per control step, of the envelope that forms the tail
        int start;
        double periodHz;    // the tone in the tail, to size the windows; 0 for noise
    };
    // Worked factors: bdDf gives about 2.83 at decay 0.25, 1 at 0.5 and about 0.354 at 0.75. sdDf
    // gives about 1.498 at decay 0 and 0.667 at decay 1.
    auto bdDf = [](double d) { return std::pow(2.0, (0.5 - d) * 6.0); };
    auto sdDf = [](double d) { return std::pow(2.0, (0.5 - d) * 7.0 / 6.0); };
    const Case cases[] = {
        {"Bd606", 0.25f, 0.0007 * bdDf(0.25), 1500, 64.9},
        {"Bd606", 0.5f, 0.0007 * bdDf(0.5), 3000, 64.9},
        {"Bd606", 0.75f, 0.0007 * bdDf(0.75), 8500, 64.9},
        {"Sd606", 0.0f, 0.00075 * sdDf(0.0), 4000, 0.0},
        {"Sd606", 1.0f, 0.00075 * sdDf(1.0), 4000, 0.0},
        {"Perc606", 0.25f, 0.0003 * bdDf(0.25), 2000, 140.7},
        {"Perc606", 0.5f, 0.0003, 3000, 140.7},
        {"Perc606", 0.75f, 0.0003 * bdDf(0.75), 5000, 140.7},
    };
    for (const Case& c : cases) {
        Bd606 bd;
        Sd606 sd;
        Perc606 tom;
        DrivenVoice driven;
        if (std::string(c.voice) == "Bd606") {
            bd.setDecay(c.decay);
            driven = hitsAt(bd, {{0, 1}});
        } else if (std::string(c.voice) == "Sd606") {
            sd.setDecay(c.decay);
            sd.setSnappy(1.0f); // the noise forms the tail
            driven = hitsAt(sd, {{0, 1}});
        } else {
            tom.setDecay(c.decay);
            driven = hitsAt(tom, {{0, 1}});
        }
        // Over 2 / c samples, (1 - c)^span is close to e^-2. For Perc606 at decay 0.5, c is 0.0003
        // and the span is 6666 samples.
        const int span = int(2.0 / c.coefficient); // about e^-2
        // Each window spans four periods of the tail's tone, so its RMS does not depend on phase.
        // At 64.9 Hz that is 2718 samples, and at 140.7 Hz it is 1254. The noise tail has no
        // period, so it gets a fixed 2048.
        const int window = c.periodHz > 0 ? int(std::lround(4.0 * 44100.0 / c.periodHz)) : 2048;
        const Signal x = renderOne(c.start + span + window, driven);
        // A tail that shrinks by (1 - c) per sample decays at -ln(1 - c) per sample. For c =
        // 0.0003 that is about 0.00030005.
        const double expected = -std::log(1.0 - c.coefficient);
        EXPECT_NEAR(tailDecayRate(x, c.start, c.start + span, window), expected, expected * 0.06)
            << c.voice << " decay " << c.decay;
    }
}

// The Bd606 factors fit 1 + 2 x accent (0.5 gives 2, 1 gives 3), and the Perc606 factors fit 1 + 4
// x accent (0.25 gives 2, 0.5 gives 3).
TEST_F(Voices606, AccentGainsAndVelocitiesOfTwoOrMoreAlike)
{
    // Twins differing in velocity only. Where the accent is a pure output
    // factor the level ratio equals it; velocities 2 and 6 always sound alike.
    struct Case { const char* voice; float accent; double factor; };
    const Case cases[] = {
        {"Bd606", 0.5f, 2.0}, {"Bd606", 1.0f, 3.0}, {"Sd606", 0.5f, 2.0},
        {"Perc606", 0.5f, 3.0}, {"Perc606", 0.25f, 2.0}, {"Cy606", 0.5f, 0.0},
    };
    for (const Case& c : cases) {
        // Each voice is heap-allocated and owned by keep, so the reference that hitsAt captures
        // stays valid after make returns. Moving the unique_ptr into the vector leaves the object
        // where it is, even when the vector reallocates.
        auto make = [&](int velocity, std::vector<std::unique_ptr<Generator>>& keep) -> DrivenVoice {
            const std::string name = c.voice;
            if (name == "Bd606") {
                auto v = std::make_unique<Bd606>();
                Bd606& r = *v;
                keep.push_back(std::move(v));
                r.setAccent(c.accent);
                return hitsAt(r, {{0, velocity}});
            }
            if (name == "Sd606") {
                auto v = std::make_unique<Sd606>();
                Sd606& r = *v;
                keep.push_back(std::move(v));
                r.setAccent(c.accent);
                r.setSnappy(0.0f); // the noise path is shaped by the accent too
                return hitsAt(r, {{0, velocity}});
            }
            if (name == "Perc606") {
                auto v = std::make_unique<Perc606>();
                Perc606& r = *v;
                keep.push_back(std::move(v));
                r.setAccent(c.accent);
                return hitsAt(r, {{0, velocity}});
            }
            // The cymbal case builds its own metal source, keeps both objects alive, and feeds the
            // source's output into the cymbal on every tick through the before hook.
            auto metal = std::make_unique<Metal606>();
            Metal606TableSet().attachTo(*metal);
            auto v = std::make_unique<Cy606>();
            Cy606& r = *v;
            Metal606& m = *metal;
            keep.push_back(std::move(metal));
            keep.push_back(std::move(v));
            r.setAccent(c.accent);
            return hitsAt(r, {{0, velocity}}, [&r, &m] { r.setInput(m.tick()); });
        };
        std::vector<std::unique_ptr<Generator>> keep;
        // out[0], out[1] and out[2] hold velocities 1, 2 and 6.
        const auto out = renderTogether(6000, {make(1, keep), make(2, keep), make(6, keep)});
        EXPECT_TRUE(identical(out[1], out[2])) << c.voice << ": velocity 2 and 6 differ";
        // A factor of 0 marks a case, here Cy606, where only the equality of velocities 2 and 6 is
        // checked.
        if (c.factor > 0.0) {
            // This is the level of the velocity-2 twin against the plain velocity-1 twin, taken
            // over a 5000-sample window starting at sample 100.
            const double ratio = rms(out[1], 100, 5000) / rms(out[0], 100, 5000);
            EXPECT_NEAR(ratio, c.factor, c.factor * 1e-4) << c.voice << " accent " << c.accent;
        }
    }
}

TEST_F(Voices606, BassDrumClickOnlyShapesTheStart)
{
    Bd606 plain, clicked;
    plain.setClickLevel(0.0f);
    clicked.setClickLevel(1.0f);
    // Both drums share the hit time and noise stream, so the difference between them is exactly
    // what the click level adds.
    const auto out = renderTogether(4000, {hitsAt(plain, {{0, 1}}), hitsAt(clicked, {{0, 1}})});
    Signal difference(out[0].size());
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = out[1][i] - out[0][i];
    EXPECT_GT(peak(difference, 0, 200), 0.2);
    // An exact zero here means the click level changes nothing after the click table's length.
    EXPECT_EQ(peak(difference, Bd606::kClickLength, 3000), 0.0); // the click table has ended
}

TEST_F(Voices606, TomTypeSelectsPresetsAndOtherTypesKeepThem)
{
    Perc606 high, kept, low;
    // high and kept both get the type 1 presets. kept then records type 7, and its sound stays
    // identical to high's, so an unlisted type keeps the presets it already had.
    high.setType(1);
    kept.setType(1);
    kept.setType(7);
    EXPECT_EQ(kept.getType(), 7);
    EXPECT_EQ(low.getType(), 0); // a new tom is the low one
    const auto out = renderTogether(20000, {hitsAt(high, {{0, 1}}), hitsAt(kept, {{0, 1}}), hitsAt(low, {{0, 1}})});
    EXPECT_TRUE(identical(out[0], out[1]));
    EXPECT_FALSE(identical(out[0], out[2]));
}

TEST_F(Voices606, OpenHatChokeCutsTheMainDecay)
{
    struct Case { int chokeAt; const char* what; };
    const Case cases[] = {{2000, "later"}, {0, "in the hit's own tick"}};
    for (const Case& c : cases) {
        // One metal source feeds both hats. Voice 0's events advance it once per sample and store
        // the result in input. Because renderTogether runs voice 0's events and tick before voice
        // 1's, the choked hat reads the same input value on the same sample.
        Metal606 metal;
        Metal606TableSet().attachTo(metal);
        Cy606 open, choked;
        open.setType(1);
        choked.setType(1);
        float input = 0.0f;
        const auto out = renderTogether(
            12000, {{[&](int i) {
                         input = metal.tick();
                         if (i == 0) open.trigger(1);
                     },
                     [&](float* p) {
                         open.setInput(input);
                         open.tick(p);
                     }},
                    {[&](int i) {
                         if (i == 0) choked.trigger(1);
                         // When chokeAt is 0, trigger and choke run in the same events call, so
                         // both happen before the hit's first tick.
                         if (i == c.chokeAt) choked.choke(1);
                     },
                     [&](float* p) {
                         choked.setInput(input);
                         choked.tick(p);
                     }}});
        // Until the choke both play alike; afterwards the choked hat fades far sooner.
        if (c.chokeAt > 0) {
            // The prefix check only runs when there are samples before the choke to compare.
            EXPECT_TRUE(std::equal(out[0].begin(), out[0].begin() + c.chokeAt, out[1].begin())) << c.what;
        }
        // The level is taken 6000 samples after the choke over 2000 samples. The open hat must
        // still sound there, while the choked one must be under a tenth of it.
        const double openLevel = rms(out[0], c.chokeAt + 6000, 2000);
        EXPECT_GT(openLevel, 0.05) << c.what;
        EXPECT_LT(rms(out[1], c.chokeAt + 6000, 2000), 0.1 * openLevel) << c.what;
    }
}

TEST_F(Voices606, CymbalAndHatDecayLengthenWithDecay)
{
    // decay 1 runs the envelopes at half the speed of decay 0.
    for (int type : {0, 1}) {
        int times[2];
        for (int k = 0; k < 2; ++k) {
            Metal606 metal;
            Metal606TableSet().attachTo(metal);
            Cy606 voice;
            voice.setType(type);
            voice.setDecay(float(k));
            const Signal x = renderOne(80000, hitsAt(voice, {{0, 1}}, [&] { voice.setInput(metal.tick()); }));
            // Time to silence is measured at a 1e-3 threshold. The bounds 1.6 to 2.1 bracket the
            // expected doubling.
            times[k] = timeToSilence(x, 1e-3f);
        }
        const double ratio = double(times[1]) / double(times[0]);
        EXPECT_GT(ratio, 1.6) << "type " << type;
        EXPECT_LT(ratio, 2.1) << "type " << type;
    }
}

TEST_F(Voices606, MetalSumsItsSlotsOnePerControlStep)
{
    const int32_t table[3] = {16384, -8192, 4096};
    Metal606 metal;
    metal.setTable(0, table, 3);
    // Neither line adds anything to the sum. The record with no data plays 0 and slot 6 is
    // ignored, so the output below is slot 0's table alone.
    metal.setTable(1, nullptr, 5); // a record without data plays 0
    metal.setTable(6, table, 3);   // no such slot
    const float scale = Metal606::kTableScale;
    std::vector<float> expected = {16384 * scale, -8192 * scale, 4096 * scale};

    // At 44.1 kHz every sample is a control step, so the table repeats every three samples: sample
    // 3 equals sample 0, sample 4 equals sample 1, and so on.
    Signal x = renderMono(9, [&] { return metal.tick(); });
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(x[size_t(i)], expected[size_t(i % 3)]) << i;

    // At 88.2 kHz the first control step falls on the second sample and
    // each value then holds for two samples.
    Metal606 slow;
    slow.setTable(2, table, 3);
    setGlobalSampleRate(88200.0f);
    x = renderMono(13, [&] { return slow.tick(); });
    EXPECT_EQ(x[0], 0.0f);
    // Trace: samples 1 and 2 hold the first value, 3 and 4 the second, 5 and 6 the third, and
    // sample 7 starts over.
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(x[size_t(i)], expected[size_t(((i - 1) / 2) % 3)]) << i;

    // Loading files: the reader cannot open this path; the slot keeps its table.
    EXPECT_FALSE(slow.loadSampleFile(2, "/nonexistent/metal.wav"));
    EXPECT_FALSE(slow.loadSampleFile(6, "/nonexistent/metal.wav"));
    EXPECT_EQ(slow.getSampleSlot(6), nullptr);
    ASSERT_NE(slow.getSampleSlot(2), nullptr);
    EXPECT_EQ(slow.getSampleSlot(2)->length, 0);
    x = renderMono(6, [&] { return slow.tick(); });
    EXPECT_NE(peak(x), 0.0);
}

TEST_F(Voices606, GeneratedMetalTablesAreInharmonicSquarePartials)
{
    const Metal606TableSet set;
    EXPECT_EQ(set.count(), 12);
    // An index one past the count gives a view with no values rather than failing.
    EXPECT_EQ(set.table(12).values, nullptr);
    std::vector<double> fundamentals;
    for (int slot = 0; slot < Metal606::kSlotCount; ++slot) {
        const IntTableView t = set.table(Metal606TableSet::kFirstPlayedTable + slot);
        ASSERT_GT(t.length, 0);
        std::set<int32_t> values(t.values, t.values + t.length);
        // Holding exactly two symmetric levels within 16-bit range marks the table as a square
        // wave.
        ASSERT_EQ(values.size(), 2u) << slot; // square-like: two levels
        EXPECT_EQ(*values.begin(), -*values.rbegin());
        EXPECT_LE(*values.rbegin(), 32767);
        // Assumes each table holds one period at 44.1 kHz. A 100-sample table would give 441 Hz.
        fundamentals.push_back(44100.0 / t.length); // one period per table
    }
    for (size_t i = 0; i < fundamentals.size(); ++i) {
        EXPECT_GT(fundamentals[i], 150.0);
        EXPECT_LT(fundamentals[i], 1000.0);
        for (size_t j = 0; j < fundamentals.size(); ++j) {
            if (i == j)
                continue;
            const double ratio = fundamentals[i] / fundamentals[j];
            // Checking h = 1 also rejects two partials at nearly the same frequency. Ratios under
            // 1 are caught when the pair is seen the other way round.
            for (int h = 1; h <= 4; ++h)
                EXPECT_GT(std::fabs(ratio - h), 0.02) << i << " / " << j << " is near harmonic " << h;
        }
    }
    // What the metal source plays from them is a sum of those partials.
    Metal606 metal;
    set.attachTo(metal);
    // One second at 44.1 kHz gives every partial many whole periods, so each one shows up in
    // toneMagnitude.
    const Signal x = renderMono(44100, [&] { return metal.tick(); });
    for (double f : fundamentals)
        EXPECT_GT(toneMagnitude(x, 0, 44100, f, 44100.0), 0.3) << f;
    EXPECT_LE(peak(x), 6.0 * 0.5 + 1e-6);
}
