// Which output pair each part sounds in, on each model it can take, and
// which engine parameters reach its voices. One hit of one part at a time,
// with multi-out on: the part's own pair sounds, on the side the part's pan
// gives it, and no other part's pair does; a sample set plays the player the
// part and its switch choose (each set player holds a tone of its own
// pitch); and each of the part's controls, turned up from its default, moves
// the quantity it names the way the voice's formula says. The per-part pan
// controls change nothing: no voice reads them.

#include "support/PartHit.h"
#include "support/TestDrumSamples.h"

#include "params/EngineParameter.h"
#include "synth/Synth808.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

const int k808 = kModel808, k909 = kModel909, k606 = kModel606, kKit = kModelKit;
const int k505 = kModel505, k707 = kModel707, k727 = kModel727;

enum Quantity { Level, Pitch, Decay, Brightness, Attack };
const char* const kQuantityNames[] = {"level (RMS)", "pitch", "decay (energy after 0.1 s)", "brightness (centroid)",
                                      "attack (RMS of the first 5 ms)"};

// A control of the part, turned from its default up to 0.9, moves a
// quantity up (+1) or down (-1).
struct Effect {
    int parameter;
    Quantity quantity;
    int direction;
};

enum Side { Centre, Left, Right };

struct Route {
    const char* name;
    int part;
    int model;
    bool improved;
    std::vector<Setting> settings; // the part's switch
    Side side;
    int setPlayer; // the sample-set player heard, or -1
    std::vector<Effect> effects;
};

constexpr int Up = 1, Down = -1;

// The controls of the parts' sample players (kit and sets alike): tuning,
// release and, for the bass drum and snare, a start point that skips into
// the sample.
const std::vector<Effect> kPlayerEffects[] = {
    {{kBDlevel, Level, Up}, {kBDtune, Pitch, Up}, {kBDdecay, Decay, Up}, {kBDtone, Decay, Down}},
    {{kSDlevel, Level, Up}, {kSDtune, Pitch, Up}, {kSDsnappy, Decay, Up}, {kSDtone, Decay, Down}},
    {{kLTlevel, Level, Up}, {kLTtuning, Pitch, Up}, {kLTdecay, Decay, Up}},
    {{kMTlevel, Level, Up}, {kMTtuning, Pitch, Up}, {kMTdecay, Decay, Up}},
    {{kHTlevel, Level, Up}, {kHTtuning, Pitch, Up}, {kHTdecay, Decay, Up}},
    {{kRSlevel, Level, Up}, {kRSrelease, Decay, Up}},
    {{kCPlevel, Level, Up}, {kCPrelease, Decay, Up}},
    {{kCBlevel, Level, Up}, {kCBtuning, Pitch, Up}, {kCBrelease, Decay, Up}},
    {{kCYlevel, Level, Up}, {kCYtone, Pitch, Up}, {kCYdecay, Decay, Up}},
    {{kOHlevel, Level, Up}, {kOHtuning, Pitch, Up}, {kOHdecay, Decay, Up}},
    {{kCHlevel, Level, Up}, {kCHtuning, Pitch, Up}, {kCHdecay, Decay, Up}},
};

const std::vector<Effect> kBD808 = {{kBDlevel, Level, Up}, {kBDtune, Pitch, Up}, {kBDdecay, Decay, Up},
                                    {kBDtone, Brightness, Up}};
// The snare's tuning moves its drum bodies, heard without the snappy
// noise; its tone sets how long the noise rings.
const std::vector<Effect> kSnareNoise = {{kSDlevel, Level, Up}, {kSDtone, Decay, Up}, {kSDsnappy, Brightness, Up}};
const std::vector<Effect> kSnareBody = {{kSDtune, Pitch, Up}};
const std::vector<Setting> kNoSnappy = {{kSDsnappy, 0.0f}};
std::vector<Effect> tom(int part)
{
    return {{kLTlevel + 2 * (part - lt), Level, Up},
            {kLTtuning + 2 * (part - lt), Pitch, Up},
            {kLTdecay + (part - lt), Decay, Up}};
}

const std::vector<Route> kRoutes = {
    // 808 voices, and the improved model's sample layers.
    {"BD 808", bd, k808, false, {}, Centre, -1, kBD808},
    {"SD 808", sd, k808, false, {}, Centre, -1, kSnareNoise},
    {"SD 808 body", sd, k808, false, kNoSnappy, Centre, -1, kSnareBody},
    {"LT 808 tom", lt, k808, false, {}, Centre, -1, tom(lt)},
    {"LT 808 conga", lt, k808, false, {{kLTSwitch, 0.0f}}, Centre, -1, tom(lt)},
    {"MT 808 tom", mt, k808, false, {}, Centre, -1, tom(mt)},
    {"MT 808 conga", mt, k808, false, {{kMTSwitch, 0.0f}}, Centre, -1, tom(mt)},
    {"HT 808 tom", ht, k808, false, {}, Centre, -1, tom(ht)},
    {"HT 808 conga", ht, k808, false, {{kHTSwitch, 0.0f}}, Centre, -1, tom(ht)},
    {"RS 808 rim shot", rs, k808, false, {}, Centre, -1, {{kRSlevel, Level, Up}}},
    {"RS 808 claves", rs, k808, false, {{kRSSwitch, 0.0f}}, Centre, -1, {{kRSlevel, Level, Up}}},
    {"CP 808 clap", cp, k808, false, {}, Centre, -1, {{kCPlevel, Level, Up}}},
    {"CP 808 maracas", cp, k808, false, {{kCPSwitch, 0.0f}}, Centre, -1, {{kCPlevel, Level, Up}}},
    {"CB 808", cb, k808, false, {}, Centre, -1, {{kCBlevel, Level, Up}, {kCBtuning, Brightness, Up}}},
    {"CY 808", cy, k808, false, {}, Centre, -1,
     {{kCYlevel, Level, Up}, {kCYtone, Brightness, Up}, {kCYdecay, Decay, Up}}},
    {"OH 808", oh, k808, false, {}, Centre, -1, {{kOHlevel, Level, Up}, {kOHdecay, Decay, Up}}},
    {"CH 808", ch, k808, false, {}, Centre, -1, {{kCHlevel, Level, Up}, {kCHdecay, Decay, Up}}},
    {"CP 808 layer", cp, k808, true, {}, Centre, -1, {{kCPlevel, Level, Up}}},
    // The tone cross-fades to the second pair, which plays at 0.75 where the
    // first plays at 0.4875 (the tests' pairs hold the same sample).
    {"CY 808 layer", cy, k808, true, {}, Centre, -1,
     {{kCYlevel, Level, Up}, {kCYtone, Level, Up}, {kCYdecay, Decay, Up}}},
    {"OH 808 layer", oh, k808, true, {}, Centre, -1,
     {{kOHlevel, Level, Up}, {kOHtuning, Pitch, Up}, {kOHdecay, Decay, Up}}},
    {"CH 808 layer", ch, k808, true, {}, Centre, -1,
     {{kCHlevel, Level, Up}, {kCHtuning, Pitch, Up}, {kCHdecay, Decay, Up}}},

    // 909 voices and factory players; their layers.
    // The tone raises the click.
    {"BD 909", bd, k909, false, {}, Centre, -1,
     {{kBDlevel, Level, Up}, {kBDtune, Pitch, Up}, {kBDdecay, Decay, Up}, {kBDtone, Attack, Up}}},
    // The snappy control adds the noise voice and the noise layer.
    {"SD 909", sd, k909, false, {}, Centre, -1,
     {{kSDlevel, Level, Up}, {kSDtune, Pitch, Up}, {kSDtone, Decay, Up}, {kSDsnappy, Level, Up}}},
    {"LT 909", lt, k909, false, {}, Left, -1, tom(lt)},
    {"MT 909", mt, k909, false, {}, Centre, -1, tom(mt)},
    {"HT 909", ht, k909, false, {}, Right, -1, tom(ht)},
    {"RS 909", rs, k909, false, {}, Centre, -1, {{kRSlevel, Level, Up}}},
    {"CP 909", cp, k909, false, {}, Centre, -1, {{kCPlevel, Level, Up}}},
    {"CB 909", cb, k909, false, {}, Centre, -1, {{kCBlevel, Level, Up}, {kCBtuning, Pitch, Up}}},
    {"CY 909", cy, k909, false, {}, Left, -1,
     {{kCYlevel, Level, Up}, {kCYtone, Pitch, Up}, {kCYdecay, Decay, Up}}},
    {"OH 909", oh, k909, false, {}, Right, -1,
     {{kOHlevel, Level, Up}, {kOHtuning, Pitch, Up}, {kOHdecay, Decay, Up}}},
    {"CH 909", ch, k909, false, {}, Right, -1,
     {{kCHlevel, Level, Up}, {kCHtuning, Pitch, Up}, {kCHdecay, Decay, Up}}},
    // The tone shortens the attack and adds noise to it.
    {"BD 909 layer", bd, k909, true, {}, Centre, -1,
     {{kBDlevel, Level, Up}, {kBDtune, Pitch, Up}, {kBDdecay, Decay, Up}, {kBDtone, Attack, Up}}},
    {"SD 909 layer", sd, k909, true, {}, Centre, -1,
     {{kSDlevel, Level, Up}, {kSDtune, Pitch, Up}, {kSDtone, Decay, Up}, {kSDsnappy, Level, Up}}},
    {"LT 909 layer", lt, k909, true, {}, Left, -1, tom(lt)},
    {"MT 909 layer", mt, k909, true, {}, Centre, -1, tom(mt)},
    {"HT 909 layer", ht, k909, true, {}, Right, -1, tom(ht)},
    {"RS 909 layer", rs, k909, true, {}, Centre, -1, {{kRSlevel, Level, Up}, {kRSrelease, Decay, Up}}},
    {"CP 909 layer", cp, k909, true, {}, Centre, -1, {{kCPlevel, Level, Up}, {kCPrelease, Decay, Up}}},
    {"CB 909 layer", cb, k909, true, {}, Centre, -1,
     {{kCBlevel, Level, Up}, {kCBtuning, Pitch, Up}, {kCBrelease, Decay, Up}}},
    {"CY 909 layer", cy, k909, true, {}, Centre, -1,
     {{kCYlevel, Level, Up}, {kCYtone, Pitch, Up}, {kCYdecay, Decay, Up}}},
    {"OH 909 layer", oh, k909, true, {}, Right, -1,
     {{kOHlevel, Level, Up}, {kOHtuning, Pitch, Up}, {kOHdecay, Decay, Up}}},
    {"CH 909 layer", ch, k909, true, {}, Right, -1,
     {{kCHlevel, Level, Up}, {kCHtuning, Pitch, Up}, {kCHdecay, Decay, Up}}},

    // 606 voices (BD, SD, LT, HT, CY, OH and CH only); the hats' layers.
    {"BD 606", bd, k606, false, {}, Centre, -1,
     {{kBDlevel, Level, Up}, {kBDtune, Pitch, Up}, {kBDdecay, Decay, Up}, {kBDtone, Brightness, Up}}},
    {"SD 606", sd, k606, false, {}, Centre, -1, kSnareNoise},
    {"SD 606 body", sd, k606, false, kNoSnappy, Centre, -1, kSnareBody},
    {"LT 606", lt, k606, false, {}, Centre, -1, tom(lt)},
    {"HT 606", ht, k606, false, {}, Centre, -1, tom(ht)},
    {"CY 606", cy, k606, false, {}, Centre, -1,
     {{kCYlevel, Level, Up}, {kCYtone, Brightness, Up}, {kCYdecay, Decay, Up}}},
    {"OH 606", oh, k606, false, {}, Centre, -1, {{kOHlevel, Level, Up}, {kOHdecay, Decay, Up}}},
    {"CH 606", ch, k606, false, {}, Centre, -1, {{kCHlevel, Level, Up}, {kCHdecay, Decay, Up}}},
    {"CY 606 layer", cy, k606, true, {}, Centre, -1,
     {{kCYlevel, Level, Up}, {kCYtone, Pitch, Up}, {kCYdecay, Decay, Up}}},
    {"OH 606 layer", oh, k606, true, {}, Centre, -1,
     {{kOHlevel, Level, Up}, {kOHtuning, Pitch, Up}, {kOHdecay, Decay, Up}}},
    {"CH 606 layer", ch, k606, true, {}, Centre, -1,
     {{kCHlevel, Level, Up}, {kCHtuning, Pitch, Up}, {kCHdecay, Decay, Up}}},

    // The parts' own sample players.
    {"BD kit", bd, kKit, false, {}, Centre, -1, kPlayerEffects[bd]},
    {"SD kit", sd, kKit, false, {}, Centre, -1, kPlayerEffects[sd]},
    {"LT kit", lt, kKit, false, {}, Centre, -1, kPlayerEffects[lt]},
    {"MT kit", mt, kKit, false, {}, Centre, -1, kPlayerEffects[mt]},
    {"HT kit", ht, kKit, false, {}, Centre, -1, kPlayerEffects[ht]},
    {"RS kit", rs, kKit, false, {}, Centre, -1, kPlayerEffects[rs]},
    {"CP kit", cp, kKit, false, {}, Centre, -1, kPlayerEffects[cp]},
    {"CB kit", cb, kKit, false, {}, Centre, -1, kPlayerEffects[cb]},
    {"CY kit", cy, kKit, false, {}, Centre, -1, kPlayerEffects[cy]},
    {"OH kit", oh, kKit, false, {}, Centre, -1, kPlayerEffects[oh]},
    {"CH kit", ch, kKit, false, {}, Centre, -1, kPlayerEffects[ch]},

    // The sample sets: the player of each part and switch position.
    {"BD 505", bd, k505, false, {}, Centre, 0, {}},
    {"SD 505", sd, k505, false, {}, Centre, 1, {}},
    {"LT 505 tom", lt, k505, false, {}, Centre, 2, {}},
    {"LT 505 conga", lt, k505, false, {{kLTSwitch, 0.5f}}, Centre, 11, {}},
    {"MT 505 tom", mt, k505, false, {}, Centre, 3, {}},
    {"MT 505 conga", mt, k505, false, {{kMTSwitch, 0.0f}}, Centre, 13, {}},
    {"HT 505 tom", ht, k505, false, {}, Centre, 4, {}},
    {"HT 505 conga", ht, k505, false, {{kHTSwitch, 0.0f}}, Centre, 12, {}},
    {"RS 505 rim shot", rs, k505, false, {}, Centre, 5, {}},
    {"RS 505 claves", rs, k505, false, {{kRSSwitch, 0.0f}}, Centre, 14, {}},
    {"CP 505 clap", cp, k505, false, {}, Centre, 6, {}},
    {"CP 505 maracas", cp, k505, false, {{kCPSwitch, 0.0f}}, Centre, 15, {}},
    {"CB 505", cb, k505, false, {}, Centre, 7, {}},
    {"CY 505", cy, k505, false, {}, Centre, 8, {}},
    {"OH 505", oh, k505, false, {}, Centre, 9, {}},
    {"CH 505", ch, k505, false, {}, Centre, 10, {}},
    {"BD 707", bd, k707, false, {}, Centre, 0, {}},
    {"SD 707", sd, k707, false, {}, Centre, 2, {}},
    {"LT 707 tom", lt, k707, false, {}, Centre, 4, {}},
    {"LT 707 conga", lt, k707, false, {{kLTSwitch, 0.0f}}, Centre, 1, {}},
    {"MT 707 tom", mt, k707, false, {}, Centre, 5, {}},
    {"MT 707 conga", mt, k707, false, {{kMTSwitch, 0.0f}}, Centre, 3, {}},
    {"HT 707 tom", ht, k707, false, {}, Centre, 6, {}},
    {"HT 707 conga", ht, k707, false, {{kHTSwitch, 0.0f}}, Centre, 12, {}},
    {"RS 707 rim shot", rs, k707, false, {}, Centre, 13, {}},
    {"RS 707 claves", rs, k707, false, {{kRSSwitch, 0.0f}}, Centre, 8, {}},
    {"CP 707 clap", cp, k707, false, {}, Centre, 10, {}},
    {"CP 707 maracas", cp, k707, false, {{kCPSwitch, 0.0f}}, Centre, 12, {}},
    {"CB 707", cb, k707, false, {}, Centre, 9, {}},
    {"CY 707", cy, k707, false, {}, Centre, 14, {}},
    {"OH 707", oh, k707, false, {}, Centre, 11, {}},
    {"CH 707", ch, k707, false, {}, Centre, 7, {}},
    {"BD 727", bd, k727, false, {}, Centre, 15, {}},
    {"SD 727", sd, k727, false, {}, Centre, 16, {}},
    {"LT 727 tom", lt, k727, false, {{kLTSwitch, 0.5f}}, Centre, 17, {}},
    {"LT 727 conga", lt, k727, false, {{kLTSwitch, 0.0f}}, Centre, 18, {}},
    {"MT 727", mt, k727, false, {{kMTSwitch, 0.0f}}, Centre, 19, {}},
    {"HT 727", ht, k727, false, {{kHTSwitch, 0.0f}}, Centre, 21, {}},
    {"RS 727 up", rs, k727, false, {}, Centre, 23, {}},
    {"RS 727 down", rs, k727, false, {{kRSSwitch, 0.0f}}, Centre, 22, {}},
    {"CP 727 up", cp, k727, false, {}, Centre, 25, {}},
    {"CP 727 down", cp, k727, false, {{kCPSwitch, 0.0f}}, Centre, 24, {}},
    {"CB 727", cb, k727, false, {}, Centre, 26, {}},
    {"CY 727", cy, k727, false, {}, Centre, 27, {}},
    {"OH 727", oh, k727, false, {}, Centre, 28, {}},
    {"CH 727", ch, k727, false, {}, Centre, 29, {}},
};

constexpr double kRate = 44100.0;
constexpr double kSeconds = 0.35;

// Where the pitch of each part is measured.
const PitchWindow kRoutePitch[] = {
    {0.05, 0.2, 30, 300},     {0.02, 0.1, 80, 1000},    {0.05, 0.2, 50, 1000},
    {0.05, 0.2, 50, 1000},    {0.05, 0.2, 50, 1000},    {0.005, 0.05, 150, 2000},
    {0.01, 0.1, 150, 2000},   {0.02, 0.15, 150, 2000},  {0.01, 0.1, 1500, 12000},
    {0.01, 0.1, 1500, 12000}, {0.01, 0.1, 1500, 12000},
};
// Where a sample set's tone is measured.
const PitchWindow kSetPitch = {0.01, 0.1, 200, 800};

// The share of the hit's energy that comes after its first 0.1 s: grows
// with the decay time.
double tailShare(const StereoSignal& pair)
{
    const Signal x = monoOf(pair);
    const size_t start = size_t(0.1 * kRate);
    double whole = 0.0, tail = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double e = double(x[i]) * x[i];
        whole += e;
        tail += i >= start ? e : 0.0;
    }
    return whole > 0.0 ? tail / whole : 0.0;
}

std::vector<StereoSignal> renderRoute(const Route& r, std::vector<Setting> extra = {})
{
    PartHit hit;
    hit.part = r.part;
    hit.model = r.model;
    hit.improved = r.improved;
    hit.settings = r.settings;
    hit.settings.insert(hit.settings.end(), extra.begin(), extra.end());
    hit.seconds = kSeconds;
    return renderPartHit(hit);
}

double quantityOf(const StereoSignal& pair, const PartMeasures& m, Quantity q)
{
    switch (q) {
    case Level: return m.rms;
    case Attack: return rms(monoOf(pair), 0, int(0.005 * kRate));
    case Pitch: return m.pitch;
    case Decay: return tailShare(pair);
    case Brightness: return m.centroid;
    }
    return 0.0;
}

void PrintTo(const Route& r, std::ostream* os)
{
    *os << r.name;
}

class PartRouting : public ::testing::TestWithParam<Route> {};

TEST_P(PartRouting, SoundsInItsOwnPairAndFollowsItsControls)
{
    const Route& r = GetParam();
    const PitchWindow& window = r.setPlayer >= 0 ? kSetPitch : kRoutePitch[r.part];
    const std::vector<StereoSignal> pairs = renderRoute(r);
    const StereoSignal& own = pairs[size_t(r.part + 1)];
    const PartMeasures m = measurePair(own, window);

    // Its own pair and the main pair sound, no other pair does.
    EXPECT_GT(m.peak, 1e-3) << "its own pair is silent";
    EXPECT_GT(peak(pairs[0].left), 1e-3) << "the main pair is silent";
    for (int k = 0; k < kPartCount; ++k)
        if (k != r.part) {
            EXPECT_LT(peak(pairs[size_t(k + 1)].left), 1e-6) << "sounds in the pair of part " << k;
            EXPECT_LT(peak(pairs[size_t(k + 1)].right), 1e-6) << "sounds in the pair of part " << k;
        }

    // Its side of the pair.
    const Side side = m.balance < 0.85 ? Left : m.balance > 1.15 ? Right : Centre;
    EXPECT_EQ(side, r.side) << "balance (right / left) " << m.balance;

    // The sample set's player: its tone at the part's pitch (default tuning).
    if (r.setPlayer >= 0) {
        EXPECT_NEAR(m.pitch, setPlayerToneHz(r.setPlayer), 0.01 * setPlayerToneHz(r.setPlayer))
            << "another player than " << r.setPlayer << " sounded";
    }

    // The part's pan control changes nothing.
    if (r.setPlayer < 0) {
        const std::vector<StereoSignal> panned = renderRoute(r, {{kBDpan + r.part, 0.9f}});
        EXPECT_TRUE(panned[size_t(r.part + 1)].left == own.left && panned[size_t(r.part + 1)].right == own.right)
            << "the pan control moved the sound";
    }

    // Each control, turned up from its default, moves its quantity.
    for (const Effect& e : r.effects) {
        const StereoSignal moved = renderRoute(r, {{e.parameter, 0.9f}})[size_t(r.part + 1)];
        const double before = quantityOf(own, m, e.quantity);
        const double after = quantityOf(moved, measurePair(moved, window), e.quantity);
        char name[64];
        Synth808::getParameterName(e.parameter, name);
        EXPECT_GT((after - before) * e.direction, 0.02 * before)
            << name << " moves the " << kQuantityNames[e.quantity] << " from " << before
            << " to " << after << ", expected " << (e.direction > 0 ? "up" : "down");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPartAndModel, PartRouting, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return testNameOf(info.param.name); });

} // namespace
