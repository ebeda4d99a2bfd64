// The step trigger: one step record becomes voice triggers by each part's
// model, with the part switches, hi-hat chokes and sample-layer round
// robins; and the note states that the MIDI output sends.

#include "synth/Synth808.h"

#include "voices/606/Bd606.h"
#include "voices/909/Bd909.h"
#include "voices/808/BassDrum808.h"
#include "voices/909/BassDrum909.h"
#include "voices/808/Clap808.h"
#include "voices/909/Clap909.h"
#include "voices/808/Claves808.h"
#include "voices/808/CowBell808.h"
#include "voices/606/Cy606.h"
#include "voices/808/Cymbal808.h"
#include "voices/808/Hihat808.h"
#include "voices/808/Maracas808.h"
#include "voices/909/Noise909.h"
#include "voices/filter/PCF.h"
#include "voices/players/PCMPlayer.h"
#include "voices/606/Perc606.h"
#include "voices/808/Perc808.h"
#include "voices/808/Rimshot808.h"
#include "voices/606/Sd606.h"
#include "voices/909/Sd909.h"
#include "voices/808/Snare808.h"

#include <algorithm>
#include <cmath>

namespace kqv {
namespace {

// Index into the sample-set players per part: {above-switch, other} for the
// 505 set (model 5) and the 707/727 sets (models 7 and 8).
struct SetEntry {
    int up;
    int down;
};

// Each table is indexed by part in the order BD, SD, LT, MT, HT, RS, CP, CB, CY, OH, CH. The `up`
// index is taken when the part's switch is above 0.5 (0.5 or more for the 727 set).
const SetEntry kSet505[kPartCount] = {{0, 0}, {1, 1}, {2, 11}, {3, 13}, {4, 12}, {5, 14},
                                      {6, 15}, {7, 7}, {8, 8}, {9, 9}, {10, 10}};
const SetEntry kSet707[kPartCount] = {{0, 0}, {2, 2}, {4, 1}, {5, 3}, {6, 12}, {13, 8},
                                      {10, 12}, {9, 9}, {14, 14}, {11, 11}, {7, 7}};
const SetEntry kSet727[kPartCount] = {{15, 15}, {16, 16}, {17, 18}, {19, 19}, {21, 21}, {23, 22},
                                      {25, 24}, {26, 26}, {27, 27}, {28, 28}, {29, 29}};

// The row byte scaled by the accent row plus one: an accent byte of 1 and a row byte of 2 give (1
// + 1) * 2 = 4. A row of 0 gives 0 whatever the accent.
int velocity(const PatternStep& step, int row)
{
    return int((double(step.rows[AC]) + 1.0) * double(step.rows[row]));
}

// The switch parameter of a part (tom/conga, rim shot/claves, clap/maracas);
// parts without one read -1.
int switchParameterOf(int part)
{
    // Parts count from 0, but the PartId rows have the accent row first, so part k is row k + 1.
    switch (part + 1) {
    case LT: return kLTSwitch;
    case MT: return kMTSwitch;
    case HT: return kHTSwitch;
    case RS: return kRSSwitch;
    case CP: return kCPSwitch;
    default: return -1;
    }
}

} // namespace

// The select value times 16, truncated: 0.5 gives model 8 and 1.0 gives 16. Negative values, NaN
// and values from 17/16 up give -1.
int Synth808::voiceModel(int part) const
{
    const float select = parameters[kBDselect + part].value * 16.0f;
    if (!(select >= 0.0f) || select >= 17.0f)
        return -1;
    return int(select);
}

// Samples are used in pairs, and the active one is the even index 2 * pair. With sample 6 and n =
// 4, 6 / 2 + 1 = 4 and 4 % 4 = 0, so sample 0 comes next. With randomSkip, a draw whose remainder
// mod 100 is above 50 skips one pair further.
void Synth808::roundRobin(PCMPlayer& player, int n, bool randomSkip)
{
    const int a = player.getActiveSample();
    int i = (a / 2 + 1) % n;
    if (i < 0)
        i += n;
    if (randomSkip && random.next() % 100 > 50)
        i = (i + 1) % n;
    player.setActiveSample(2 * i);
}

void Synth808::triggerStep(PatternStep step)
{
    // Each trigger starts from the current pattern's kit players. It sets their bits in
    // kitPlayersInUse (bit pattern * kPartCount + k, word bit / 64), so stopKitPlayers visits only
    // players that have been triggered.
    wakeRestingVoices();
    letGoOfPartPlayers();
    const int pattern = std::clamp(currentPattern, 0, kPatternCount - 1);
    for (int k = 0; k < kPartCount; ++k) {
        activePlayers[k] = kitPlayers[pattern][k].get();
        const int bit = pattern * kPartCount + k;
        kitPlayersInUse[bit / 64] |= uint64_t(1) << (bit % 64);
    }
    lastTriggeredStep = step;

    // A part without a switch parameter reads 1.0, so the sample sets take its `up` entry.
    float switches[kPartCount];
    int model[kPartCount];
    for (int k = 0; k < kPartCount; ++k) {
        const int sw = switchParameterOf(k);
        switches[k] = sw >= 0 ? parameters[sw].value : 1.0f;
        model[k] = voiceModel(k);
    }
    auto v = [&](int part) { return velocity(step, part + 1); };
    const int bd = 0, sd = 1, lt = 2, mt = 3, ht = 4, rs = 5, cp = 6, cb = 7, cy = 8, oh = 9, ch = 10;

    // Sample sets.
    for (int k = 0; k < kPartCount; ++k) {
        // A sample-set model replaces the kit player chosen above, so the sample-player loop
        // further down triggers the set's player instead.
        if (model[k] == kModel505)
            activePlayers[k] = set505Players[switches[k] > 0.5f ? kSet505[k].up : kSet505[k].down].get();
        else if (model[k] == kModel707)
            activePlayers[k] = set707727Players[switches[k] > 0.5f ? kSet707[k].up : kSet707[k].down].get();
        else if (model[k] == kModel727)
            activePlayers[k] = set707727Players[switches[k] >= 0.5f ? kSet727[k].up : kSet727[k].down].get();
    }

    // 606 voices.
    if (model[bd] == kModel606)
        bd606->trigger(v(bd));
    if (model[sd] == kModel606)
        sd606->trigger(v(sd));
    if (model[lt] == kModel606)
        perc606[0]->trigger(v(lt));
    if (model[ht] == kModel606)
        perc606[1]->trigger(v(ht));
    if (model[ch] == kModel606) {
        cy606[4]->trigger(v(ch));
        layerPlayers[2]->trigger(v(ch));
    }
    if (model[oh] == kModel606) {
        cy606[2]->trigger(v(oh));
        layerPlayers[1]->trigger(v(oh));
    }
    if (model[cy] == kModel606) {
        cy606[0]->trigger(v(cy));
        layerPlayers[0]->trigger(v(cy));
    }
    // 606 open-hat choke, whatever the models.
    if (step.rows[CH] != 0) {
        cy606[2]->choke(step.rows[CH]);
        layerPlayers[1]->choke(step.rows[CH]);
    }

    // 808 voices.
    if (model[bd] == kModel808)
        bassDrum808->trigger(v(bd));
    if (model[sd] == kModel808)
        snare808->trigger(v(sd));
    for (int t = 0; t < 3; ++t)
        if (model[lt + t] == kModel808)
            perc808[t]->trigger(v(lt + t));
    if (model[cb] == kModel808)
        cowBell808->trigger(v(cb));
    if (model[cy] == kModel808) {
        cymbal808->trigger(v(cy));
        if (improved808)
            layerPlayers[4]->trigger(v(cy));
    }
    if (model[oh] == kModel808) {
        openHihat808->trigger(v(oh));
        if (improved808) {
            layerPlayers[5]->trigger(v(oh));
            // The round robin runs only on a real hit and after the trigger call, moving the layer
            // to its next sample pair.
            if (step.rows[OH] != 0)
                roundRobin(*layerPlayers[5], 4, false);
        }
    }
    if (model[ch] == kModel808) {
        closedHihat808->trigger(v(ch));
        if (improved808) {
            layerPlayers[6]->trigger(v(ch));
            if (step.rows[CH] != 0)
                roundRobin(*layerPlayers[6], 4, false);
        }
    }
    if (model[rs] == kModel808) {
        if (switches[rs] > 0.5f)
            rimshot808->trigger(v(rs));
        else
            claves808->trigger(v(rs));
    }
    if (model[cp] == kModel808) {
        if (switches[cp] > 0.5f) {
            clap808->trigger(v(cp));
            layerPlayers[3]->trigger(v(cp));
            if (step.rows[CP] != 0)
                roundRobin(*layerPlayers[3], 4, true);
        } else {
            maracas808->trigger(v(cp));
        }
    }

    // The side chain is triggered with the PCF row's byte, as the PCF filters are at the end.
    sideChain.trigger(step.rows[PCFRow]);

    // 808 open-hat choke, whatever the models.
    openHihat808->setChokeRequest(step.rows[CH]);
    // The 808 open-hat layer is choked with the CH row byte whatever the model, as the 606 layer
    // is above.
    layerPlayers[5]->choke(step.rows[CH]);

    // Sample players.
    for (int k = 0; k < kPartCount; ++k)
        if (model[k] == kModelKit || model[k] == kModel505 || model[k] == kModel707 || model[k] == kModel727)
            activePlayers[k]->trigger(v(k));
    // The open hat's sample player is choked with 1 whenever the closed hat has a hit.
    activePlayers[oh]->choke(step.rows[CH] != 0 ? 1 : 0);

    // 909 bass drum and snare.
    if (model[bd] == kModel909) {
        bd909->trigger(v(bd));
    }
    if (model[sd] == kModel909)
        sd909->trigger(v(sd));
    if (model[bd] == kModel909) {
        bassDrum909->trigger(v(bd));
        layerPlayers[7]->trigger(v(bd));
    }
    if (model[sd] == kModel909) {
        factory909Players[2]->trigger(v(sd));
        noise909[0]->trigger(v(sd));
        noise909[1]->trigger(v(sd));
        factory909Players[12]->trigger(v(sd));
        layerPlayers[8]->trigger(v(sd));
    }

    // Open and closed hat together: the closed hat does not play.
    if (step.rows[CH] != 0 && step.rows[OH] != 0)
        step.rows[CH] = 0;

    // The other 909 parts: factory player first, then its layer.
    struct Pair909 {
        int part;
        int factory;
        int layer;
    };
    // Each entry is a part, its factory player and its layer player. The open hat is placed before
    // the closed hat.
    static const Pair909 pairs909[] = {{lt, 3, 10}, {mt, 4, 11}, {ht, 5, 12}, {rs, 6, 13}, {cp, 7, 14},
                                       {cb, 10, 15}, {cy, 11, 16}, {oh, 9, 17}, {ch, 8, 18}};
    for (const Pair909& p : pairs909) {
        if (model[p.part] != kModel909)
            continue;
        factory909Players[p.factory]->trigger(v(p.part));
        layerPlayers[p.layer]->trigger(v(p.part));
        // The 909 clap's layer cycles through 8 sample pairs with random skips, but only on a real
        // hit.
        if (p.part == cp && step.rows[CP] != 0)
            roundRobin(*layerPlayers[14], 8, true);
    }
    factory909Players[9]->choke(step.rows[CH] != 0 ? 1 : 0);
    layerPlayers[17]->choke(step.rows[CH] != 0 ? 1 : 0);

    if (model[cp] == kModel909)
        clap909->trigger(v(cp));

    pcfLeft->trigger(step.rows[PCFRow]);
    pcfRight->trigger(step.rows[PCFRow]);
}

// Each MIDI note's state is 99 for a code-1 hit; the accented code-2 bass drum and snare use 127,
// and any other code gives 0. LT, CH, MT and HT each light two notes, and notes not listed here
// keep their state.
void Synth808::updateStepIndicators(PatternStep step)
{
    // Flam flags and any other bits are masked off, so only the hit code is compared.
    auto code = [&](int row) { return int(step.rows[row] & kStepCodeMask); };
    auto set = [&](int note, bool on, int value = 99) { noteStates[note] = on ? value : 0; };
    set(35, code(BD) == 1);
    set(36, code(BD) == 2, 127);
    set(37, code(RS) == 2);
    set(38, code(SD) == 1);
    set(39, code(CP) == 1);
    set(40, code(SD) == 2, 127);
    set(41, code(LT) == 1);
    set(43, code(LT) == 1);
    set(42, code(CH) == 1);
    set(44, code(CH) == 1);
    set(45, code(MT) == 1);
    set(47, code(MT) == 1);
    set(46, code(OH) == 1);
    set(48, code(HT) == 1);
    set(50, code(HT) == 1);
    set(49, code(CB) == 1);
    set(51, code(CY) == 1);
}

} // namespace kqv
