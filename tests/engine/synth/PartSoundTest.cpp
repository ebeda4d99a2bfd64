// What each part sounds like on each of its models, held in place. One hit
// at 44.1 kHz, rendered through the whole engine (voices, sample players and
// the parameters that drive them) and measured on the part's own output
// pair: peak, RMS, spectral centroid, decay time (the remaining energy 40 dB
// down), pitch where the sound has one, and the balance of the pair (right
// RMS over left RMS). The filter effect is measured on the main pair.
//
// The expected values are the reviewed output of the current engine, held
// to tolerances that a 5 % change of any gain, filter or envelope constant
// of a voice, a player or the parameter application breaks. A second, short
// table checks the values that the voices' formulas give (pitches, decay
// times, accent gains), so that the first one is never updated to an
// implausible sound.
//
// After an intended change of the sound, run this program with
// KQV_PRINT_SOUND_TABLE=1: it prints the measured table in the form of
// kExpected below, ready to review and paste.

#include "support/PartHit.h"

#include "params/EngineParameter.h"
#include "synth/Synth808.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kqv;
using namespace kqvtest;

namespace {


// Where the pitch of a sound is measured.
const PitchWindow kNoPitch = {0.0, 0.0, 0.0, 0.0};
// The first two numbers are seconds into the hit and the last two a band in Hz. This window starts
// at 0.15 s, after the glide, so the BD 808 formula rows can hold the measured 48.274 Hz to within
// 1 % of 48 Hz.
const PitchWindow kKickTail = {0.15, 0.3, 30.0, 200.0};  // after the glide
// BD 909 and BD 606 use this earlier window. Their decay column, the time to fall 40 dB, reads
// about 0.13 s and 0.15 s, so a window starting at 0.15 s would begin where they are already about
// 40 dB down.
const PitchWindow kShortKick = {0.03, 0.1, 30.0, 200.0};
// Toms and congas. The band reaches 700 Hz to take in the 606 low tom at full tuning (563.65 Hz)
// and the highest conga (475.64 Hz). It starts at 60 Hz, below the 75 Hz of the 909 mid tom at
// controls 0.
const PitchWindow kTomTail = {0.05, 0.25, 60.0, 700.0};
// Claves and rim shots. The band spans the 808 claves from 1212 Hz at tune 0 to 4942 Hz at tune 1,
// and the 909 rim shot down to 353 Hz.
const PitchWindow kClick = {0.005, 0.05, 300.0, 6000.0};
// Cowbells: 560 Hz for the 909 and kit bells at their defaults, up to 1120 Hz at full tuning and
// down to 396 Hz for the kit bell at tuning 0.
const PitchWindow kBell = {0.02, 0.2, 300.0, 2000.0};
// Used by the 909 cymbal and hats and by every layer and kit cymbal or hat. Their defaults read
// 3000, 4000 and 4999.8 Hz, and the band keeps 10000 Hz (CH 909 at controls 1) inside.
const PitchWindow kHat = {0.01, 0.1, 1500.0, 12000.0}; // the tone of the tests' hat and cymbal samples

// One sound to hold in place: a part on a model, with switch or filter settings. Its name is the
// key that rows of kExpected and kFormulas are found by, through an exact, case-sensitive string
// match, so renaming a sound means renaming its rows in both tables.
struct Sound {
    const char* name;
    int part;
    int model;
    bool improved;             // the improved models' sample layers
    // Applied before each variant's own settings.
    std::vector<Setting> base; // part switches, the filter effect
    // Length of each render in seconds. It must outlast the decay column, the time to 40 dB down:
    // BD 808 renders 2.0 s for a decay of 1.85 s at controls 1.
    double seconds;
    // kNoPitch for sounds without a pitch. Their rows hold 0 in the pitch column, which near()
    // then requires exactly.
    PitchWindow pitch;
    // Also switches variantsOf to the filter's own four variants and sets the hit's filterCode to
    // 1.
    bool throughFilter = false; // measured on the main pair, with the filter effect's row set
};

// Shorthands for the model codes; the sample-set models have no rows here.
const int k808 = kModel808, k909 = kModel909, k606 = kModel606, kKit = kModelKit;

// The filter effect as the instrument starts (switched on), with the cymbal
// routed through it.
const std::vector<Setting> kFilterOn = {{kPCFenable, 1.0f}, {kCYfx, 1.0f},       {kPCFamount, 0.5f},
                                        {kPCFattack, 0.5f}, {kPCFdecay, 1.0f},   {kPCFmode, 0.0f},
                                        {kPCFcutoff, 0.5f}, {kPCFresonance, 0.0f}, {kPCFmangle, 0.0f}};

// One test per row. Each row needs four rows in kExpected, one per variant name. There is no row
// for the MT or HT kit players or for an MT on the 606. The last row is the only one measured
// through the filter effect.
const std::vector<Sound> kSounds = {
    {"BD 808", bd, k808, false, {}, 2.0, kKickTail},
    {"SD 808", sd, k808, false, {}, 0.6, kNoPitch},
    {"LT 808 tom", lt, k808, false, {}, 1.2, kTomTail},
    {"LT 808 conga", lt, k808, false, {{kLTSwitch, 0.0f}}, 1.0, kTomTail},
    {"MT 808 tom", mt, k808, false, {}, 0.8, kTomTail},
    {"MT 808 conga", mt, k808, false, {{kMTSwitch, 0.0f}}, 1.0, kTomTail},
    {"HT 808 tom", ht, k808, false, {}, 0.8, kTomTail},
    {"HT 808 conga", ht, k808, false, {{kHTSwitch, 0.0f}}, 0.6, kTomTail},
    {"RS 808 rim shot", rs, k808, false, {}, 0.2, kNoPitch},
    {"RS 808 claves", rs, k808, false, {{kRSSwitch, 0.0f}}, 0.3, kClick},
    {"CP 808 clap", cp, k808, false, {}, 1.0, kNoPitch},
    {"CP 808 maracas", cp, k808, false, {{kCPSwitch, 0.0f}}, 0.2, kNoPitch},
    {"CB 808", cb, k808, false, {}, 1.6, kBell},
    {"CY 808", cy, k808, false, {}, 3.5, kNoPitch},
    {"OH 808", oh, k808, false, {}, 0.8, kNoPitch},
    {"CH 808", ch, k808, false, {}, 0.3, kNoPitch},
    {"CP 808 layer", cp, k808, true, {}, 0.5, kNoPitch},
    {"CY 808 layer", cy, k808, true, {}, 1.3, kHat},
    {"OH 808 layer", oh, k808, true, {}, 0.9, kHat},
    {"CH 808 layer", ch, k808, true, {}, 0.35, kHat},
    {"BD 909", bd, k909, false, {}, 0.8, kShortKick},
    {"SD 909", sd, k909, false, {}, 1.0, kNoPitch},
    {"LT 909", lt, k909, false, {}, 0.9, kTomTail},
    {"MT 909", mt, k909, false, {}, 0.9, kTomTail},
    {"HT 909", ht, k909, false, {}, 0.9, kTomTail},
    {"RS 909", rs, k909, false, {}, 0.25, kClick},
    {"CP 909", cp, k909, false, {}, 0.5, kNoPitch},
    {"CB 909", cb, k909, false, {}, 0.65, kBell},
    {"CY 909", cy, k909, false, {}, 1.3, kHat},
    {"OH 909", oh, k909, false, {}, 0.9, kHat},
    {"CH 909", ch, k909, false, {}, 0.35, kHat},
    {"BD 909 layer", bd, k909, true, {}, 0.85, kKickTail},
    {"SD 909 layer", sd, k909, true, {}, 0.6, kNoPitch},
    {"LT 909 layer", lt, k909, true, {}, 0.85, kTomTail},
    {"MT 909 layer", mt, k909, true, {}, 0.85, kTomTail},
    {"HT 909 layer", ht, k909, true, {}, 0.85, kTomTail},
    {"RS 909 layer", rs, k909, true, {}, 0.25, kClick},
    {"CP 909 layer", cp, k909, true, {}, 0.45, kNoPitch},
    {"CB 909 layer", cb, k909, true, {}, 0.65, kBell},
    {"CY 909 layer", cy, k909, true, {}, 1.3, kHat},
    {"OH 909 layer", oh, k909, true, {}, 0.9, kHat},
    {"CH 909 layer", ch, k909, true, {}, 0.35, kHat},
    {"BD 606", bd, k606, false, {}, 1.2, kShortKick},
    {"SD 606", sd, k606, false, {}, 0.5, kNoPitch},
    {"LT 606", lt, k606, false, {}, 1.6, kTomTail},
    {"HT 606", ht, k606, false, {}, 1.4, kTomTail},
    {"CY 606", cy, k606, false, {}, 1.5, kNoPitch},
    {"OH 606", oh, k606, false, {}, 0.7, kNoPitch},
    {"CH 606", ch, k606, false, {}, 0.2, kNoPitch},
    {"CY 606 layer", cy, k606, true, {}, 1.3, kHat},
    {"OH 606 layer", oh, k606, true, {}, 0.9, kHat},
    {"CH 606 layer", ch, k606, true, {}, 0.35, kHat},
    {"BD kit", bd, kKit, false, {}, 0.7, kKickTail},
    {"SD kit", sd, kKit, false, {}, 0.5, kNoPitch},
    {"LT kit", lt, kKit, false, {}, 0.85, kTomTail},
    {"RS kit", rs, kKit, false, {}, 0.25, kClick},
    {"CP kit", cp, kKit, false, {}, 0.45, kNoPitch},
    {"CB kit", cb, kKit, false, {}, 0.65, kBell},
    {"CY kit", cy, kKit, false, {}, 1.3, kHat},
    {"OH kit", oh, kKit, false, {}, 0.9, kHat},
    {"CH kit", ch, kKit, false, {}, 0.35, kHat},
    {"filter on CY 808", cy, k808, false, kFilterOn, 2.0, kNoPitch, true},
};

// One render of a sound. Its settings are appended after the sound's base, and its name is the
// setting column that kExpected and kFormulas look up.
struct Variant {
    const char* name;
    std::vector<Setting> settings;
    // 1 for every variant but "accented", which plays at 2.
    int velocity;
};

// Every control of a part at one end (the master tune only a half octave
// either way, for the parts whose voices follow nothing else).
std::vector<Setting> partControls(int part, float v)
{
    // Maps v = 0 and v = 1 to master tune 0.25 and 0.75, the middle half of its range. RS 909 at
    // controls 1 is held by a formula row to 500 Hz x 1.41421, half an octave up.
    const float tune = 0.25f + 0.5f * v;
    // Each case sets every listed control of the part to v; level and pan keep their defaults at
    // both ends. "controls 0" and "controls 1" thus bracket the sound's shape at one level.
    switch (part) {
    // The BD 808 formula rows read this case: tune 0 and 1 put the kick half an octave either side
    // of 48 Hz, and decay 0 gives 0.2 s.
    case bd: return {{kBDtone, v}, {kBDdecay, v}, {kBDtune, v}};
    case sd: return {{kSDtone, v}, {kSDsnappy, v}, {kSDtune, v}};
    case lt: return {{kLTtuning, v}, {kLTdecay, v}};
    case mt: return {{kMTtuning, v}, {kMTdecay, v}};
    case ht: return {{kHTtuning, v}, {kHTdecay, v}};
    // RS 909 at controls 1, release and master tune at 0.75, measures 707.43 Hz against 500.06 Hz
    // at its default.
    case rs: return {{kRSrelease, v}, {kMasterTune, tune}};
    case cp: return {{kCPrelease, v}, {kMasterTune, tune}};
    case cb: return {{kCBtuning, v}, {kCBrelease, v}};
    case cy: return {{kCYtone, v}, {kCYdecay, v}};
    case oh: return {{kOHdecay, v}, {kOHtuning, v}};
    case ch: return {{kCHdecay, v}, {kCHtuning, v}};
    // Any other part number gets no settings, so its "controls" variants render like "default".
    default: return {};
    }
}

// Takes a by value and appends b, so b's entries come last and kFilterOn's values precede any
// variant's. The filter's "controls 0" lists the cutoff twice, 0 then 0.3, so which value counts
// rests on the renderer applying settings in list order.
std::vector<Setting> with(std::vector<Setting> a, const std::vector<Setting>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Four variants per sound, named to match kExpected's setting column. The filter row replaces
// "accented" with "drive".
std::vector<Variant> variantsOf(const Sound& s)
{
    // The filter row's ends: at controls 0 every filter control is 0, in mode 1, with the cutoff
    // then raised to 0.3, and the table's peak falls to 0.0006. At controls 1 every control is 1,
    // in mode 0, and the peak reaches 1.2565, above 1.
    if (s.throughFilter) {
        auto filter = [](float v, float mode) {
            return std::vector<Setting>{{kPCFcutoff, v},    {kPCFresonance, v}, {kPCFattack, v}, {kPCFdecay, v},
                                        {kPCFamount, v},    {kPCFmangle, v},    {kPCFmode, mode}};
        };
        // Drive raises mangle from kFilterOn's 0 to 0.25. Its stored peak of 0.231 is about twice
        // the default's 0.117.
        return {{"default", {}, 1},
                {"drive", {{kPCFmangle, 0.25f}}, 1},
                {"controls 0", with(filter(0.0f, 1.0f), {{kPCFcutoff, 0.3f}}), 1},
                {"controls 1", filter(1.0f, 0.0f), 1}};
    }
    // "accented" differs from "default" only by velocity 2. The AccentGain formulas divide its
    // peak by the default's: BD 808 gives 0.11827 / 0.047308 = 2.5.
    return {{"default", {}, 1},
            {"accented", {}, 2},
            {"controls 0", partControls(s.part, 0.0f), 1},
            {"controls 1", partControls(s.part, 1.0f), 1}};
}

// One table row. The two names are the key, and m's six measures are written in the order tableRow
// prints them, which must be PartMeasures' field order for the braces to fill the right fields.
// expectedFor returns the first row for a key, so a second row with the same key is never read.
struct Expected {
    const char* sound;
    const char* setting;
    PartMeasures m;
};

// sound, setting: peak, RMS, centroid (Hz), decay (s), pitch (Hz; 0: none), balance (right / left)
const Expected kExpected[] = {
    {"BD 808", "default", {0.047308, 0.0084718, 60.604, 1.0992, 48.274, 1}},
    {"BD 808", "accented", {0.11827, 0.021179, 59.344, 1.0992, 48.274, 1}},
    {"BD 808", "controls 0", {0.045429, 0.0037183, 56.176, 0.19851, 34.337, 1}},
    {"BD 808", "controls 1", {0.059999, 0.011383, 83.751, 1.8491, 68.21, 1}},
    {"SD 808", "default", {0.11664, 0.0081752, 6230.5, 0.15099, 0, 1}},
    {"SD 808", "accented", {0.40067, 0.02612, 6453.3, 0.14042, 0, 1}},
    {"SD 808", "controls 0", {0.074249, 0.0080497, 250.85, 0.16124, 0, 1}},
    {"SD 808", "controls 1", {0.26414, 0.018293, 6785.5, 0.19642, 0, 1}},
    {"LT 808 tom", "default", {0.09185, 0.012403, 147.46, 0.38227, 91.583, 1}},
    {"LT 808 tom", "accented", {0.23915, 0.016635, 153.9, 0.37969, 97.563, 1}},
    {"LT 808 tom", "controls 0", {0.08923, 0.00933, 138.97, 0.19047, 81.762, 1}},
    {"LT 808 tom", "controls 1", {0.091708, 0.017195, 156.45, 0.76295, 102.12, 1}},
    {"LT 808 conga", "default", {0.089701, 0.012185, 208.1, 0.29849, 206.22, 1}},
    {"LT 808 conga", "accented", {0.30749, 0.0185, 213.46, 0.29169, 207.57, 1}},
    {"LT 808 conga", "controls 0", {0.089768, 0.0091312, 186.45, 0.14947, 184.18, 1}},
    {"LT 808 conga", "controls 1", {0.089636, 0.016685, 232.49, 0.59708, 230.91, 1}},
    {"MT 808 tom", "default", {0.087626, 0.01077, 189.74, 0.17528, 139.6, 1}},
    {"MT 808 tom", "accented", {0.17673, 0.013359, 195.67, 0.17287, 143.11, 1}},
    {"MT 808 tom", "controls 0", {0.088037, 0.0083635, 176.1, 0.087961, 124.87, 1}},
    {"MT 808 tom", "controls 1", {0.087153, 0.014592, 202.03, 0.34985, 156.14, 1}},
    {"MT 808 conga", "default", {0.074525, 0.0095514, 290.42, 0.26152, 288.43, 1}},
    {"MT 808 conga", "accented", {0.14121, 0.011482, 297.48, 0.25878, 289.5, 1}},
    {"MT 808 conga", "controls 0", {0.07462, 0.0072094, 260.38, 0.13146, 257.53, 1}},
    {"MT 808 conga", "controls 1", {0.074405, 0.013017, 324.4, 0.52262, 323.05, 1}},
    {"HT 808 tom", "default", {0.10117, 0.012531, 235.41, 0.17522, 197.57, 1}},
    {"HT 808 tom", "accented", {0.35825, 0.020031, 243.7, 0.16953, 200.28, 1}},
    {"HT 808 tom", "controls 0", {0.10107, 0.0095081, 218.69, 0.087616, 176.33, 1}},
    {"HT 808 tom", "controls 1", {0.10595, 0.016775, 255.37, 0.34858, 220.9, 1}},
    {"HT 808 conga", "default", {0.088803, 0.011664, 426.77, 0.14965, 424.57, 1}},
    {"HT 808 conga", "accented", {0.28817, 0.01881, 437.09, 0.14453, 426.17, 1}},
    {"HT 808 conga", "controls 0", {0.08904, 0.0091219, 381.44, 0.075392, 378.99, 1}},
    {"HT 808 conga", "controls 1", {0.088487, 0.015521, 476.59, 0.29862, 475.64, 1}},
    {"RS 808 rim shot", "default", {0.067499, 0.0033807, 1973.2, 0.017932, 0, 1}},
    {"RS 808 rim shot", "accented", {0.16875, 0.0094351, 2772.4, 0.020212, 0, 1}},
    {"RS 808 rim shot", "controls 0", {0.067499, 0.0029098, 1691.7, 0.017211, 0, 1}},
    {"RS 808 rim shot", "controls 1", {0.095428, 0.0058059, 3884.1, 0.016666, 0, 1}},
    {"RS 808 claves", "default", {0.0945, 0.0118, 2433.6, 0.083458, 2433.7, 1}},
    {"RS 808 claves", "accented", {0.23625, 0.035254, 2433.6, 0.11932, 2433.7, 1}},
    {"RS 808 claves", "controls 0", {0.0945, 0.011666, 1212.1, 0.083422, 1212.3, 1}},
    {"RS 808 claves", "controls 1", {0.10014, 0.012383, 4944.6, 0.083502, 4942.3, 1}},
    {"CP 808 clap", "default", {0.21752, 0.010215, 6671.1, 0.46187, 0, 1}},
    {"CP 808 clap", "accented", {0.38201, 0.018403, 6570.6, 0.70136, 0, 1}},
    {"CP 808 clap", "controls 0", {0.21162, 0.0092429, 6568.6, 0.35781, 0, 1}},
    {"CP 808 clap", "controls 1", {0.16594, 0.0095771, 7640.3, 0.54205, 0, 1}},
    {"CP 808 maracas", "default", {0.21206, 0.019967, 12689, 0.047134, 0, 1}},
    {"CP 808 maracas", "accented", {0.29158, 0.027455, 12689, 0.047134, 0, 1}},
    {"CP 808 maracas", "controls 0", {0.21206, 0.019967, 12689, 0.047134, 0, 1}},
    {"CP 808 maracas", "controls 1", {0.21206, 0.019967, 12689, 0.047134, 0, 1}},
    {"CB 808", "default", {0.0525, 0.0029412, 1955.9, 0.95834, 789.23, 1}},
    {"CB 808", "accented", {0.13125, 0.007353, 1955.9, 0.95834, 789.23, 1}},
    {"CB 808", "controls 0", {0.16806, 0.012921, 1899.9, 0.95818, 797.17, 1}},
    {"CB 808", "controls 1", {0.085627, 0.0037822, 5787, 0.9609, 800.43, 1}},
    {"CY 808", "default", {0.093997, 0.0024504, 9341.4, 2.1934, 0, 1}},
    {"CY 808", "accented", {0.34779, 0.0090666, 9341.4, 2.1934, 0, 1}},
    {"CY 808", "controls 0", {0.043617, 0.0019578, 9158, 1.9032, 0, 1}},
    {"CY 808", "controls 1", {0.15329, 0.0037153, 9826.1, 1.858, 0, 1}},
    {"OH 808", "default", {0.045975, 0.0065084, 10553, 0.30697, 0, 1}},
    {"OH 808", "accented", {0.071835, 0.010169, 10553, 0.30697, 0, 1}},
    {"OH 808", "controls 0", {0.03795, 0.002216, 10326, 0.054158, 0, 1}},
    {"OH 808", "controls 1", {0.045975, 0.0069167, 10566, 0.54144, 0, 1}},
    {"CH 808", "default", {0.041617, 0.0021576, 11864, 0.060876, 0, 1}},
    {"CH 808", "accented", {0.065027, 0.0033713, 11864, 0.060876, 0, 1}},
    {"CH 808", "controls 0", {0.035849, 0.0017818, 11868, 0.043432, 0, 1}},
    {"CH 808", "controls 1", {0.046341, 0.0025828, 11845, 0.086509, 0, 1}},
    {"CP 808 layer", "default", {0.062993, 0.0094454, 10818, 0.35405, 0, 0.96712}},
    {"CP 808 layer", "accented", {0.22363, 0.033531, 10818, 0.35411, 0, 0.96712}},
    {"CP 808 layer", "controls 0", {0.062993, 0.0094454, 10818, 0.35405, 0, 0.96712}},
    {"CP 808 layer", "controls 1", {0.062993, 0.0094454, 10818, 0.35405, 0, 0.96712}},
    {"CY 808 layer", "default", {0.036086, 0.0037031, 10698, 0.53403, 3000, 0.97719}},
    {"CY 808 layer", "accented", {0.1281, 0.013146, 10698, 0.53399, 3000, 0.97719}},
    {"CY 808 layer", "controls 0", {0.030241, 0.0024372, 10702, 0.30274, 3000, 0.96106}},
    {"CY 808 layer", "controls 1", {0.051459, 0.010391, 10702, 1.1969, 3000, 0.99439}},
    {"OH 808 layer", "default", {0.058751, 0.0043468, 10790, 0.17892, 4000.2, 0.92452}},
    {"OH 808 layer", "accented", {0.20857, 0.015431, 10790, 0.17892, 4000.2, 0.92452}},
    {"OH 808 layer", "controls 0", {0.05063, 0.0028303, 7834, 0.099324, 2828.8, 0.85986}},
    {"OH 808 layer", "controls 1", {0.062181, 0.0085832, 10588, 0.56071, 5656.8, 0.98247}},
    {"CH 808 layer", "default", {0.054533, 0.0063679, 10810, 0.1473, 4999.8, 0.90832}},
    {"CH 808 layer", "accented", {0.19359, 0.022606, 10810, 0.1473, 4999.8, 0.90832}},
    {"CH 808 layer", "controls 0", {0.05023, 0.0057016, 8006.3, 0.15052, 3535.5, 0.90644}},
    {"CH 808 layer", "controls 1", {0.049344, 0.0051951, 10514, 0.13179, 7071, 0.89976}},
    {"BD 909", "default", {0.10371, 0.015108, 454.18, 0.12792, 69.439, 1}},
    {"BD 909", "accented", {0.41484, 0.060431, 453.81, 0.12792, 69.439, 1}},
    {"BD 909", "controls 0", {0.081063, 0.014543, 453.71, 0.080917, 60.434, 1}},
    {"BD 909", "controls 1", {0.17674, 0.018953, 448.47, 0.52374, 87.565, 1}},
    {"SD 909", "default", {0.28204, 0.024787, 8929.9, 0.60111, 0, 0.9813}},
    {"SD 909", "accented", {0.90188, 0.082172, 9108.3, 0.60786, 0, 0.97919}},
    {"SD 909", "controls 0", {0.2086, 0.01526, 7449.1, 0.29387, 0, 0.95542}},
    {"SD 909", "controls 1", {0.39114, 0.033913, 9936.6, 0.47666, 0, 0.98635}},
    {"LT 909", "default", {0.080041, 0.016393, 1268.5, 0.66073, 76.081, 0.6805}},
    {"LT 909", "accented", {0.28267, 0.058111, 1267.4, 0.66254, 76.357, 0.68053}},
    {"LT 909", "controls 0", {0.081455, 0.01323, 1316.9, 0.43591, 0, 0.66603}},
    {"LT 909", "controls 1", {0.08629, 0.022715, 1052, 0.74165, 107.53, 0.69132}},
    {"MT 909", "default", {0.067275, 0.013236, 1344.6, 0.66336, 106.51, 0.97697}},
    {"MT 909", "accented", {0.24318, 0.046945, 1355.6, 0.66269, 106.91, 0.97709}},
    {"MT 909", "controls 0", {0.063033, 0.010748, 1344.5, 0.43557, 75.354, 0.95944}},
    {"MT 909", "controls 1", {0.070307, 0.018562, 1078.3, 0.74217, 150.55, 0.98997}},
    {"HT 909", "default", {0.089106, 0.016447, 1378.6, 0.66158, 152.17, 1.3759}},
    {"HT 909", "accented", {0.31274, 0.058321, 1358.1, 0.66093, 152.74, 1.376}},
    {"HT 909", "controls 0", {0.085563, 0.013244, 1399.5, 0.4339, 107.65, 1.3377}},
    {"HT 909", "controls 1", {0.099656, 0.022878, 1099.4, 0.74263, 215.08, 1.4005}},
    {"RS 909", "default", {0.10252, 0.018115, 5545.8, 0.13985, 500.06, 0.90491}},
    {"RS 909", "accented", {0.1548, 0.027353, 5545.7, 0.13985, 500.06, 0.90491}},
    {"RS 909", "controls 0", {0.10276, 0.021819, 3985.5, 0.1954, 353.41, 0.9314}},
    {"RS 909", "controls 1", {0.092662, 0.014905, 4329, 0.0992, 707.43, 0.8719}},
    {"CP 909", "default", {0.31959, 0.019677, 6357.4, 0.18802, 0, 1}},
    {"CP 909", "accented", {0.80564, 0.050385, 6265.8, 0.26359, 0, 1}},
    {"CP 909", "controls 0", {0.31959, 0.019677, 6357.4, 0.18802, 0, 1}},
    {"CP 909", "controls 1", {0.31959, 0.019677, 6357.4, 0.18802, 0, 1}},
    {"CB 909", "default", {0.019973, 0.0046205, 2046.9, 0.58045, 560, 1.0828}},
    {"CB 909", "accented", {0.070908, 0.016403, 2045.2, 0.58045, 560, 1.0828}},
    {"CB 909", "controls 0", {0.020357, 0.0065038, 1153.1, 0.64934, 0, 1.0969}},
    {"CB 909", "controls 1", {0.01917, 0.0032541, 2023.3, 0.29037, 1120, 1.0562}},
    {"CY 909", "default", {0.017795, 0.0018251, 10698, 0.53387, 3000, 0.78175}},
    {"CY 909", "accented", {0.06317, 0.006479, 10698, 0.53376, 3000, 0.78175}},
    {"CY 909", "controls 0", {0.015851, 0.0013041, 6346.9, 0.32461, 1499.8, 0.77215}},
    {"CY 909", "controls 1", {0.017849, 0.0026426, 10806, 0.59869, 6000, 0.79167}},
    {"OH 909", "default", {0.03455, 0.0036552, 10816, 0.54702, 4000.2, 1.5499}},
    {"OH 909", "accented", {0.12265, 0.012976, 10816, 0.54702, 4000.2, 1.5499}},
    {"OH 909", "controls 0", {0.031116, 0.0022273, 6299.9, 0.234, 2000.5, 1.408}},
    {"OH 909", "controls 1", {0.036896, 0.0037536, 10944, 0.39627, 8000, 1.5688}},
    {"CH 909", "default", {0.085642, 0.0072621, 10804, 0.1154, 4999.8, 1.2779}},
    {"CH 909", "accented", {0.30403, 0.02578, 10804, 0.1154, 4999.8, 1.2779}},
    {"CH 909", "controls 0", {0.080708, 0.005778, 6435.8, 0.078428, 2500.2, 1.1969}},
    {"CH 909", "controls 1", {0.081781, 0.0060836, 10806, 0.084134, 10000, 1.2202}},
    {"BD 909 layer", "default", {0.13903, 0.023517, 1611, 0.43894, 60, 0.991}},
    {"BD 909 layer", "accented", {0.49354, 0.083485, 1611, 0.43894, 60, 0.991}},
    {"BD 909 layer", "controls 0", {0.14006, 0.019468, 1525.4, 0.28402, 50.449, 0.99351}},
    {"BD 909 layer", "controls 1", {0.13982, 0.035283, 755.71, 0.66615, 71.367, 0.98346}},
    {"SD 909 layer", "default", {0.19831, 0.020181, 9334.7, 0.28295, 0, 0.98972}},
    {"SD 909 layer", "accented", {0.57525, 0.060202, 10172, 0.29477, 0, 0.98562}},
    {"SD 909 layer", "controls 0", {0.12949, 0.013211, 8493.6, 0.22399, 0, 0.99334}},
    {"SD 909 layer", "controls 1", {0.33892, 0.03787, 9394.5, 0.44692, 0, 0.98847}},
    {"LT 909 layer", "default", {0.079693, 0.015742, 1298.5, 0.59401, 100.4, 0.68062}},
    {"LT 909 layer", "accented", {0.28881, 0.055834, 1313.3, 0.59332, 100.79, 0.6807}},
    {"LT 909 layer", "controls 0", {0.081153, 0.012875, 1537, 0.39742, 84.453, 0.66852}},
    {"LT 909 layer", "controls 1", {0.082081, 0.022173, 1015.7, 0.66837, 119.32, 0.69109}},
    {"MT 909 layer", "default", {0.069615, 0.012813, 1355.7, 0.59494, 140.56, 0.97761}},
    {"MT 909 layer", "accented", {0.24667, 0.045465, 1349.1, 0.59423, 141.11, 0.97773}},
    {"MT 909 layer", "controls 0", {0.061227, 0.010428, 1541.3, 0.39821, 118.25, 0.96309}},
    {"MT 909 layer", "controls 1", {0.071559, 0.018063, 1094.5, 0.66886, 167.06, 0.98948}},
    {"HT 909 layer", "default", {0.088113, 0.015945, 1401.5, 0.59211, 200.82, 1.3715}},
    {"HT 909 layer", "accented", {0.32061, 0.056609, 1416.1, 0.5924, 201.61, 1.3714}},
    {"HT 909 layer", "controls 0", {0.083508, 0.012953, 1604.8, 0.39714, 168.95, 1.3433}},
    {"HT 909 layer", "controls 1", {0.10487, 0.022295, 1151.6, 0.66926, 238.66, 1.3955}},
    {"RS 909 layer", "default", {0.11459, 0.018794, 5693.1, 0.11704, 500.06, 0.88838}},
    {"RS 909 layer", "accented", {0.40677, 0.066717, 5692.9, 0.11704, 500.06, 0.88838}},
    {"RS 909 layer", "controls 0", {0.11157, 0.017228, 5809.8, 0.10082, 500.06, 0.87252}},
    {"RS 909 layer", "controls 1", {0.11769, 0.020795, 5545.8, 0.13985, 500.06, 0.90491}},
    {"CP 909 layer", "default", {0.13582, 0.017884, 10802, 0.24295, 0, 0.95083}},
    {"CP 909 layer", "accented", {0.48218, 0.063488, 10802, 0.24295, 0, 0.95083}},
    {"CP 909 layer", "controls 0", {0.13016, 0.015223, 10796, 0.18099, 0, 0.93524}},
    {"CP 909 layer", "controls 1", {0.14174, 0.022402, 10818, 0.3541, 0, 0.96712}},
    {"CB 909 layer", "default", {0.061859, 0.011172, 2415.8, 0.34847, 560, 0.95991}},
    {"CB 909 layer", "accented", {0.2196, 0.039661, 2415.4, 0.34846, 560, 0.95991}},
    {"CB 909 layer", "controls 0", {0.059197, 0.0092832, 2012.7, 0.24637, 470.9, 0.94429}},
    {"CB 909 layer", "controls 1", {0.063596, 0.014592, 1716.5, 0.48853, 665.93, 0.97559}},
    {"CY 909 layer", "default", {0.065239, 0.0066949, 10698, 0.53399, 3000, 0.97719}},
    {"CY 909 layer", "accented", {0.23159, 0.023767, 10698, 0.53399, 3000, 0.97719}},
    {"CY 909 layer", "controls 0", {0.059328, 0.0045153, 8824.7, 0.3095, 2522.8, 0.96123}},
    {"CY 909 layer", "controls 1", {0.065323, 0.01127, 10071, 1.007, 3567.5, 0.99303}},
    {"OH 909 layer", "default", {0.061422, 0.0064982, 10816, 0.54702, 4000.2, 1.5499}},
    {"OH 909 layer", "accented", {0.21804, 0.023068, 10816, 0.54702, 4000.2, 1.5499}},
    {"OH 909 layer", "controls 0", {0.052139, 0.003678, 8846.6, 0.21796, 3363.8, 1.4}},
    {"OH 909 layer", "controls 1", {0.055492, 0.0076316, 10163, 0.6666, 4756.8, 1.5961}},
    {"CH 909 layer", "default", {0.13381, 0.011347, 10804, 0.1154, 4999.8, 1.2779}},
    {"CH 909 layer", "accented", {0.47504, 0.040282, 10804, 0.1154, 4999.8, 1.2779}},
    {"CH 909 layer", "controls 0", {0.11611, 0.0079934, 8842.8, 0.069838, 4204.2, 1.1473}},
    {"CH 909 layer", "controls 1", {0.11139, 0.010649, 10215, 0.13364, 5945.8, 1.3052}},
    {"BD 606", "default", {0.073563, 0.00593, 110.43, 0.15077, 64.798, 1}},
    {"BD 606", "accented", {0.18391, 0.014825, 108.42, 0.15077, 64.798, 1}},
    {"BD 606", "controls 0", {0.031938, 0.0019338, 88.605, 0.020766, 0, 1}},
    {"BD 606", "controls 1", {0.12025, 0.015959, 204.41, 1.1149, 129.76, 1}},
    {"SD 606", "default", {0.094545, 0.0078327, 6939.2, 0.13035, 0, 1}},
    {"SD 606", "accented", {0.2869, 0.022741, 7115, 0.13514, 0, 1}},
    {"SD 606", "controls 0", {0.057771, 0.0060951, 231.49, 0.094657, 0, 1}},
    {"SD 606", "controls 1", {0.14472, 0.012328, 7310.2, 0.17506, 0, 1}},
    {"LT 606", "default", {0.056758, 0.0074552, 259.78, 0.35832, 142.47, 1}},
    {"LT 606", "accented", {0.22703, 0.029821, 259.78, 0.35832, 142.47, 1}},
    {"LT 606", "controls 0", {0.063196, 0.0041626, 195.62, 0.095352, 0, 1}},
    {"LT 606", "controls 1", {0.062344, 0.014869, 669.8, 1.3976, 563.65, 1}},
    {"HT 606", "default", {0.056165, 0.0069129, 320.53, 0.29458, 200.23, 1}},
    {"HT 606", "accented", {0.22466, 0.027652, 320.53, 0.29458, 200.23, 1}},
    {"HT 606", "controls 0", {0.06484, 0.0039708, 244.98, 0.076985, 0, 1}},
    {"HT 606", "controls 1", {0.062716, 0.013808, 834.79, 1.1276, 397.67, 1}},
    {"CY 606", "default", {0.11707, 0.0053567, 11984, 0.63236, 0, 1}},
    {"CY 606", "accented", {0.225, 0.022108, 11718, 1.0737, 0, 1}},
    {"CY 606", "controls 0", {0.1194, 0.0051327, 11489, 0.48391, 0, 1}},
    {"CY 606", "controls 1", {0.11469, 0.0056894, 12506, 0.46448, 0, 1}},
    {"OH 606", "default", {0.039005, 0.0063991, 12270, 0.26448, 0, 1}},
    {"OH 606", "accented", {0.1125, 0.036588, 11973, 0.43991, 0, 1}},
    {"OH 606", "controls 0", {0.039003, 0.0055169, 12260, 0.19727, 0, 1}},
    {"OH 606", "controls 1", {0.039007, 0.0074659, 12276, 0.3632, 0, 1}},
    {"CH 606", "default", {0.019273, 0.0022302, 12488, 0.087439, 0, 1}},
    {"CH 606", "accented", {0.1125, 0.02594, 12255, 0.093575, 0, 1}},
    {"CH 606", "controls 0", {0.018835, 0.0020412, 12488, 0.086956, 0, 1}},
    {"CH 606", "controls 1", {0.019757, 0.0029584, 12487, 0.092592, 0, 1}},
    {"CY 606 layer", "default", {0.065239, 0.0066949, 10698, 0.53399, 3000, 0.97719}},
    {"CY 606 layer", "accented", {0.23159, 0.023767, 10698, 0.53399, 3000, 0.97719}},
    {"CY 606 layer", "controls 0", {0.057554, 0.0045607, 7915.6, 0.3142, 2121.2, 0.96296}},
    {"CY 606 layer", "controls 1", {0.063149, 0.010361, 10512, 0.84653, 4242.5, 0.99185}},
    {"OH 606 layer", "default", {0.062815, 0.0070035, 10821, 0.43892, 4000.2, 0.96757}},
    {"OH 606 layer", "accented", {0.22299, 0.024862, 10821, 0.43892, 4000.2, 0.96757}},
    {"OH 606 layer", "controls 0", {0.061213, 0.0049944, 7921.5, 0.28906, 2828.8, 0.9452}},
    {"OH 606 layer", "controls 1", {0.062181, 0.0085832, 10588, 0.56071, 5656.8, 0.98247}},
    {"CH 606 layer", "default", {0.054533, 0.0063679, 10810, 0.1473, 4999.8, 0.90832}},
    {"CH 606 layer", "accented", {0.19359, 0.022606, 10810, 0.1473, 4999.8, 0.90832}},
    {"CH 606 layer", "controls 0", {0.05023, 0.0057016, 8006.3, 0.15052, 3535.5, 0.90644}},
    {"CH 606 layer", "controls 1", {0.049344, 0.0051951, 10514, 0.13179, 7071, 0.89976}},
    {"BD kit", "default", {0.025923, 0.0051273, 83.47, 0.4341, 60, 0.9624}},
    {"BD kit", "accented", {0.092023, 0.018202, 77.346, 0.43409, 60, 0.9624}},
    {"BD kit", "controls 0", {0.055024, 0.0091276, 1627.9, 0.29106, 42.418, 0.93626}},
    {"BD kit", "controls 1", {8.4285e-07, 7.803e-07, 22019, 0.69992, 200.45, 1}},
    {"SD kit", "default", {0.019013, 0.0024982, 10637, 0.29559, 0, 0.95516}},
    {"SD kit", "accented", {0.067494, 0.0088685, 10637, 0.29559, 0, 0.95516}},
    {"SD kit", "controls 0", {0.056536, 0.0063672, 7626.6, 0.23533, 0, 0.94809}},
    {"SD kit", "controls 1", {2.4521e-10, 2.45e-10, 21942, 0.49995, 0, 1}},
    {"LT kit", "default", {0.062746, 0.01134, 1716.4, 0.46498, 100, 0.96885}},
    {"LT kit", "accented", {0.22275, 0.040256, 1716.4, 0.46498, 100, 0.96885}},
    {"LT kit", "controls 0", {0.06091, 0.0089319, 1466, 0.29733, 70.706, 0.9497}},
    {"LT kit", "controls 1", {0.065488, 0.01662, 861.12, 0.56304, 141.41, 0.98508}},
    {"RS kit", "default", {0.050927, 0.0083527, 5693.3, 0.11704, 500.06, 0.88838}},
    {"RS kit", "accented", {0.18079, 0.029652, 5693, 0.11704, 500.06, 0.88838}},
    {"RS kit", "controls 0", {0.049738, 0.0087094, 4236.7, 0.12711, 353.35, 0.89728}},
    {"RS kit", "controls 1", {0.047277, 0.0076044, 4329, 0.0992, 707.43, 0.8719}},
    {"CP kit", "default", {0.060366, 0.0079485, 10802, 0.24295, 0, 0.95083}},
    {"CP kit", "accented", {0.2143, 0.028217, 10802, 0.24295, 0, 0.95083}},
    {"CP kit", "controls 0", {0.056475, 0.0061648, 7966.5, 0.21024, 0, 0.94121}},
    {"CP kit", "controls 1", {0.059775, 0.006923, 10680, 0.25062, 0, 0.95284}},
    {"CB kit", "default", {0.061805, 0.010353, 2541.6, 0.1401, 560, 0.95353}},
    {"CB kit", "accented", {0.21941, 0.036752, 2541.2, 0.14009, 560, 0.95353}},
    {"CB kit", "controls 0", {0.059189, 0.0082322, 2023, 0.071744, 395.99, 0.93033}},
    {"CB kit", "controls 1", {0.063192, 0.013349, 1744.4, 0.411, 791.94, 0.97102}},
    {"CY kit", "default", {0.065153, 0.0057989, 10706, 0.14306, 3000, 0.96975}},
    {"CY kit", "accented", {0.23129, 0.020586, 10706, 0.14306, 3000, 0.96975}},
    {"CY kit", "controls 0", {0.056892, 0.0037845, 7923.1, 0.071776, 2121, 0.94688}},
    {"CY kit", "controls 1", {0.063149, 0.010361, 10512, 0.84653, 4242.5, 0.99185}},
    {"OH kit", "default", {0.062788, 0.0062615, 10830, 0.14242, 4000.2, 0.95966}},
    {"OH kit", "accented", {0.2229, 0.022229, 10830, 0.14241, 4000.2, 0.95966}},
    {"OH kit", "controls 0", {0.058502, 0.0042367, 7887.2, 0.071988, 2829, 0.92806}},
    {"OH kit", "controls 1", {0.063653, 0.008611, 10577, 0.56103, 5656.8, 0.98249}},
    {"CH kit", "default", {0.054508, 0.0062776, 10808, 0.11531, 4999.8, 0.90585}},
    {"CH kit", "accented", {0.1935, 0.022285, 10808, 0.11531, 4999.8, 0.90585}},
    {"CH kit", "controls 0", {0.051844, 0.0053819, 7978.2, 0.06905, 3535.2, 0.89631}},
    {"CH kit", "controls 1", {0.051979, 0.0052159, 10647, 0.13159, 7071.2, 0.8969}},
    {"filter on CY 808", "default", {0.11674, 0.014005, 8433.3, 1.6572, 0, 1}},
    {"filter on CY 808", "drive", {0.231, 0.031814, 7270.8, 1.8486, 0, 1}},
    {"filter on CY 808", "controls 0", {0.00059952, 4.8149e-05, 5855, 1.9481, 0, 1}},
    {"filter on CY 808", "controls 1", {1.2565, 0.11057, 18925, 1.875, 0, 1}},
};

// Relative tolerances. The measures of one engine are repeatable to far
// better than these (the same in a sanitizer build); a 5 % change of a
// constant moves at least one measure of some row by more.
constexpr double kTolerance = 0.005;

// Values the voices' formulas give, with how far the measure may stray from
// them (the glides and envelopes leave a little of their start in any
// window).
enum Quantity { Pitch, Decay, AccentGain };
// A check against a closed-form value. Pitch reads the pitch column, Decay the decay column, and
// AccentGain the setting's peak over the default variant's. The tolerance is relative to value, so
// 0.01 on 48 Hz allows 0.48 Hz either way.
struct Formula {
    const char* sound;
    const char* setting;
    Quantity quantity;
    double value;
    double tolerance; // relative
    // Printed with a failure, so the formula behind the number is shown.
    const char* why;
};
// A row is checked only when its sound is in kSounds, and its setting must be among that sound's
// variants. Example: LT 808 tom at default expects 100 x 0.8 x 1.12246 = 89.80 Hz; 2 % allows up
// to 91.59 Hz, and the table holds 91.583. CY 808's accent ratio reads 0.34779 / 0.093997 = 3.700.
const Formula kFormulas[] = {
    {"BD 808", "default", Pitch, 48.0, 0.01, "glides to 48 Hz x 2^(tune - 0.5)"},
    {"BD 808", "controls 0", Pitch, 48.0 * 0.70711, 0.015, "tune 0: half an octave down"},
    {"BD 808", "controls 1", Pitch, 48.0 * 1.41421, 0.01, "tune 1: half an octave up"},
    {"BD 808", "default", Decay, 1.1, 0.01, "decay 0.5: 20 dB per 0.55 s"},
    {"BD 808", "controls 0", Decay, 0.2, 0.015, "decay 0: 20 dB per 0.1 s"},
    {"BD 808", "accented", AccentGain, 2.5, 0.001, "first accented hit: (2 accent + 1) g"},
    {"LT 808 tom", "default", Pitch, 100.0 * 0.8 * 1.12246, 0.02, "100 Hz x 0.8 x 2^(tune / 3)"},
    {"LT 808 conga", "default", Pitch, 230.0 * 0.8 * 1.12246, 0.005, "230 Hz x 0.8 x 2^(tune / 3)"},
    {"MT 808 conga", "default", Pitch, 322.0 * 0.8 * 1.12246, 0.005, "322 Hz x 0.8 x 2^(tune / 3)"},
    {"HT 808 tom", "controls 0", Pitch, 220.0 * 0.8, 0.01, "tune 0: 220 Hz x 0.8"},
    {"HT 808 conga", "controls 1", Pitch, 474.2 * 0.8 * 1.25992, 0.005, "tune 1: 474.2 Hz x 0.8 x 2^(1/3)"},
    {"RS 808 claves", "default", Pitch, 2433.6, 0.002, "2426 Hz in the coupled-form oscillator"},
    {"RS 808 claves", "controls 0", Pitch, 1212.2, 0.002, "an octave down at tune input 0"},
    {"RS 808 claves", "accented", AccentGain, 2.5, 0.001, "2 accent + 1"},
    {"CB 808", "accented", AccentGain, 2.5, 0.001, "2 accent + 1"},
    {"CY 808", "accented", AccentGain, 3.7, 0.001, "4 x memory (0.9 accent) + 1"},
    {"OH 808", "accented", AccentGain, 1.5625, 0.001, "accent x accent + 1"},
    {"CH 808", "accented", AccentGain, 1.5625, 0.001, "accent x accent + 1"},
    {"LT 606", "accented", AccentGain, 4.0, 0.001, "4 accent + 1"},
    {"BD 606", "default", Pitch, 65.0, 0.005, "65 Hz at tune 0.5"},
    {"BD 606", "controls 1", Pitch, 130.0, 0.005, "tune 1: an octave up"},
    {"LT 909", "default", Pitch, 100.0 * 0.75786, 0.01, "sample at 2^((tuning - 0.5) + tune - 0.4)"},
    {"LT 909 layer", "controls 0", Pitch, 100.0 * 0.84090, 0.01, "layer at 2^((tuning - 0.5 + tune) / 2)"},
    {"CB 909 layer", "controls 0", Pitch, 560.0 * 0.84090, 0.002, "layer at 2^((2 tuning - 1) / 4)"},
    {"RS 909", "controls 1", Pitch, 500.0 * 1.41421, 0.002, "master tune half an octave up"},
    {"BD kit", "default", Pitch, 60.0, 0.002, "sample at its own pitch"},
    {"LT kit", "controls 0", Pitch, 100.0 * 0.70711, 0.002, "tuning 0: half an octave down"},
    {"CB kit", "controls 1", Pitch, 560.0 * 1.41421, 0.002, "tuning 1: half an octave up"},
    {"CP kit", "accented", AccentGain, 3.55, 0.002, "2 x velocity memory (0.85 x 2 accent) + 1"},
    {"OH 909", "default", Pitch, 4000.0, 0.002, "sample at 2^((2 tuning - 1) + tune)"},
    {"CH 909 layer", "controls 1", Pitch, 5000.0 * 1.18921, 0.002, "layer at 2^(((2 tuning - 1) + tune) / 4)"},
    {"OH 808 layer", "controls 1", Pitch, 4000.0 * 1.41421, 0.002, "layer at 2^((2 tuning - 1) / 2)"},
    {"CY 909 layer", "controls 0", Pitch, 3000.0 * 0.84090, 0.002, "layer at 2^((2 tone - 1) / 4)"},
    {"CY kit", "controls 1", Pitch, 3000.0 * 1.41421, 0.002, "tone 1: half an octave up"},
};

// True for any non-empty value other than "0", so "1", "yes" or even "false" turn printing on.
// Unset, empty or "0" leave the comparisons running. The environment is read again for each
// variant.
bool printing()
{
    const char* v = std::getenv("KQV_PRINT_SOUND_TABLE");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

// A linear scan on both names with strcmp. It returns nullptr when no row matches, which the test
// turns into a fatal failure for that sound.
const Expected* expectedFor(const char* sound, const char* setting)
{
    for (const Expected& e : kExpected)
        if (std::strcmp(e.sound, sound) == 0 && std::strcmp(e.setting, setting) == 0)
            return &e;
    return nullptr;
}

// Five significant digits, as kExpected is written, so pasting rounds each value by at most 5e-5
// of itself, far inside kTolerance. snprintf cuts short any row longer than the 256-byte buffer.
std::string tableRow(const char* sound, const char* setting, const PartMeasures& m)
{
    char text[256];
    std::snprintf(text, sizeof text, "{\"%s\", \"%s\", {%.5g, %.5g, %.5g, %.5g, %.5g, %.5g}},", sound, setting,
                  m.peak, m.rms, m.centroid, m.decay, m.pitch, m.balance);
    return text;
}

::testing::AssertionResult near(const char* what, double measured, double expected)
{
    // The bound is relative to the expected value: 48.274 Hz passes from 48.033 to 48.515. An
    // expected 0, as in the pitch of an unpitched row, leaves a bound of 0, so the measure must be
    // exactly 0.
    if (std::fabs(measured - expected) <= kTolerance * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << measured << ", expected " << expected;
}

// Lets gtest show a parameter by its name in test output instead of its raw bytes. It sits in the
// same namespace as Sound, so argument-dependent lookup finds it.
void PrintTo(const Sound& s, std::ostream* os)
{
    *os << s.name;
}

// Parameterised over the rows of kSounds; holds no state.
class PartSound : public ::testing::TestWithParam<Sound> {};

// Renders and measures every variant of the sound, then either prints the rows or compares each
// one with the table. Afterwards it checks, against the stored measures, the formula rows that
// name this sound.
TEST_P(PartSound, MatchesTheTable)
{
    const Sound& s = GetParam();
    // Kept in variant order so the formula checks after the loop can find a setting's measures,
    // including "default" for the accent ratios. It is filled in print mode too, so the formulas
    // are still checked then.
    std::vector<std::pair<std::string, PartMeasures>> measured;
    for (const Variant& v : variantsOf(s)) {
        PartHit hit;
        hit.part = s.part;
        hit.model = s.model;
        hit.improved = s.improved;
        // The base comes first, so for the filter row the variant's filter values follow
        // kFilterOn's.
        hit.settings = with(s.base, v.settings);
        hit.velocity = v.velocity;
        // 1 only for the filter row; every other sound plays with 0.
        hit.filterCode = s.throughFilter ? 1 : 0;
        hit.seconds = s.seconds;
        const auto pairs = renderPartHit(hit);
        // Pair 0 is the main pair and pair part + 1 is the part's own, so only the filter row is
        // measured on the main pair.
        const PartMeasures m = measurePair(pairs[s.throughFilter ? 0 : size_t(s.part + 1)], s.pitch);
        measured.emplace_back(v.name, m);
        // In print mode the row is written with kExpected's indentation and nothing is compared. A
        // run with the variable set therefore passes however far the sound has moved; only the
        // formula checks still apply.
        if (printing()) {
            std::printf("    %s\n", tableRow(s.name, v.name, m).c_str());
            continue;
        }
        // Every failure below carries the measured row, ready to set beside the stored one.
        SCOPED_TRACE(tableRow(s.name, v.name, m));
        const Expected* e = expectedFor(s.name, v.name);
        // This check is fatal: it returns from the test, so the remaining variants and the formula
        // checks of this sound are skipped.
        ASSERT_NE(e, nullptr) << "no row in the table";
        // Near-silent settings, such as BD kit at controls 1 (peak 8.4e-7) and SD kit at controls
        // 1 (2.5e-10), are held only to stay under 1e-5. Their other measures are not compared.
        if (e->m.peak < 1e-5) {
            EXPECT_LT(m.peak, 1e-5) << "a silent setting";
            continue;
        }
        // Each measure is checked on its own, so a failure names it. The band is 0.5 %: a stored
        // balance of 1 must read between 0.995 and 1.005.
        EXPECT_TRUE(near("peak", m.peak, e->m.peak));
        EXPECT_TRUE(near("RMS", m.rms, e->m.rms));
        EXPECT_TRUE(near("centroid", m.centroid, e->m.centroid));
        EXPECT_TRUE(near("decay", m.decay, e->m.decay));
        EXPECT_TRUE(near("pitch", m.pitch, e->m.pitch));
        EXPECT_TRUE(near("balance", m.balance, e->m.balance));
    }

    // Finds a variant's stored measures by name. A missing name adds a non-fatal failure and
    // returns default-constructed measures, so the check that follows runs on those.
    auto of = [&](const char* setting) {
        for (const auto& [name, m] : measured)
            if (name == setting)
                return m;
        ADD_FAILURE() << s.name << " has no setting " << setting;
        return PartMeasures{};
    };
    // Rows naming other sounds are skipped, so each formula row is checked only in its own sound's
    // test.
    for (const Formula& f : kFormulas) {
        if (std::strcmp(f.sound, s.name) != 0)
            continue;
        const PartMeasures m = of(f.setting);
        // AccentGain divides the setting's peak by the default variant's, looked up again through
        // of. For example, CP kit gives 0.2143 / 0.060366 = 3.55.
        const double value = f.quantity == Pitch ? m.pitch
                             : f.quantity == Decay ? m.decay
                                                   : m.peak / of("default").peak;
        // The absolute bound is f.tolerance x f.value. HT 808 conga at controls 1 expects 474.2 x
        // 0.8 x 1.25992 = 477.96 Hz; 0.5 % allows 2.39 Hz, and the stored 475.64 Hz is 2.32 Hz
        // away.
        EXPECT_NEAR(value, f.value, f.tolerance * f.value) << s.name << ", " << f.setting << ": " << f.why;
    }
}

// One test per kSounds row, named from the row's name through testNameOf. The names must be
// distinct, as the table lookups already require.
INSTANTIATE_TEST_SUITE_P(EveryModel, PartSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return testNameOf(info.param.name); });

} // namespace
