// Per sample, the current engine parameters are pushed into every voice and
// every voice is ticked into its part's stereo accumulator; the improved
// models' switches decide which of a model's voices and sample layers are
// heard. Also the once-per-call set-up of the 909 sample layers and the
// filter effect's controls.

#include "synth/Synth808.h"

#include "dsp/GlobalDspState.h"
#include "voices/BassDrum808.h"
#include "voices/BassDrum909.h"
#include "voices/Bd606.h"
#include "voices/Clap808.h"
#include "voices/Clap909.h"
#include "voices/Claves808.h"
#include "voices/CowBell808.h"
#include "voices/Cy606.h"
#include "voices/Cymbal808.h"
#include "voices/Hihat808.h"
#include "voices/Maracas808.h"
#include "voices/Metal606.h"
#include "voices/Noise909.h"
#include "voices/PCF.h"
#include "voices/PCMPlayer.h"
#include "voices/Perc606.h"
#include "voices/Perc808.h"
#include "voices/Rimshot808.h"
#include "voices/Sd606.h"
#include "voices/Snare808.h"

#include <algorithm>
#include <cstring>

namespace kqv {
namespace {

enum Part { BDp, SDp, LTp, MTp, HTp, RSp, CPp, CBp, CYp, OHp, CHp };

// Level parameter of each part.
const int kLevelParameter[kPartCount] = {kBDlevel, kSDlevel, kLTlevel, kMTlevel, kHTlevel, kRSlevel,
                                         kCPlevel, kCBlevel, kCYlevel, kOHlevel, kCHlevel};

// The rest memo slot of each voice and player that may skip its tick.
enum RestSlot : int {
    kSlotBd606, kSlotSd606, kSlotLt606, kSlotHt606, kSlotCh606, kSlotOh606, kSlotCy606,
    kSlotCyLayer606, kSlotOhLayer606, kSlotChLayer606,
    kSlotBd808, kSlotSd808, kSlotTom808, kSlotRs808 = kSlotTom808 + 3, kSlotCl808, kSlotCp808, kSlotMa808,
    kSlotCb808, kSlotCy808, kSlotLayer808, kSlotOh808 = kSlotLayer808 + 4, kSlotCh808,
    kSlotBd909, kSlotSd909, kSlotSecondSd909, kSlotTom909, kSlotRs909 = kSlotTom909 + 3, kSlotCp909,
    kSlotClap909, kSlotCh909, kSlotOh909, kSlotCb909, kSlotCy909,
    kSlotLayer909, // 12 slots: layers 7, 8, factory player 12, layers 10 to 18
    kSlotPartPlayer = kSlotLayer909 + 12,
    kSlotEnd = kSlotPartPlayer + kPartCount
};

// Parameters smoothed once per sample, in this order.
const int kSmoothedSet[] = {6, 7, 8, 9, 10, 11, 12, 41, 14, 42, 16, 43, 92, 93, 94, 20, 27, 44, 25, 26, 22, 24, 19, 18};

float cube(float x)
{
    return x * x * x;
}

} // namespace

void Synth808::setUpFilterEffect(PCF& pcf)
{
    pcf.setCutoff(parameters[kPCFcutoff].value);
    pcf.setResonance(parameters[kPCFresonance].value);
    const float modeValue = 1.0f - parameters[kPCFmode].value;
    pcf.setMode((modeValue >= -2.0f && modeValue <= 2.0f) ? int(modeValue) : 0);
    pcf.setAttackTime(parameters[kPCFattack].value);
    pcf.setDecayTime(parameters[kPCFdecay].value);
    pcf.setDrive(parameters[kPCFmangle].value);
    pcf.setEnvAmount(parameters[kPCFamount].value);
}

void Synth808::applyVoiceParameters(float tune, float accent1, float accent2, float accent3,
                                    float (&partL)[kPartCount], float (&partR)[kPartCount])
{
    const bool shortcuts = restShortcuts;
    // Rest is judged at the rate of each sample: a new rate starts a new
    // epoch.
    if (shortcuts && globalSampleRate != restEpochRate) {
        restEpochRate = globalSampleRate;
        wakeRestingVoices();
    }
    const int models = (improved606 != 0 ? 1 : 0) | (improved808 != 0 ? 2 : 0) | (improved909 != 0 ? 4 : 0);
    const bool latch = useLatchPitch != 0;
    const uint64_t tuneBits = argumentBits(tune);
    // Within an epoch a resting voice is not asked again, and the pitch and
    // latch a sample player is asked with depend only on the tune, the latch
    // and values that do not change within it. So once one pass found all
    // of them at rest, the passes after it leave every one of them as it is
    // until the epoch, the tune, the latch or the models change.
    const bool quiet = shortcuts && quietBank.epoch == restEpoch && quietBank.tuneBits == tuneBits
                       && quietBank.latch == latch && quietBank.models == models;
    auto v = [&](int p) { return parameters[p].value; };
    auto s = [&](int p) { return parameters[p].smoothed; };
    // The voices take the levels after one smoothing step, the parts'
    // sample players after a second. Only passes that are not quiet use them.
    float level[kPartCount];
    if (!quiet || !quietBank.smoothingStill) {
        bool changed = false;
        auto advance = [&](int p) {
            const float before = parameters[p].smoothed;
            changed = (advanceSmoothing(p) != before) || changed;
        };
        for (int p : kSmoothedSet)
            advance(p);
        for (int k = 0; k < kPartCount; ++k)
            level[k] = s(kLevelParameter[k]) * noteGain[k];
        for (int p : kLevelParameter)
            advance(p);
        if (quiet && !changed)
            quietBank.smoothingStill = true;
    }
    float pair[2];
    auto tickInto = [&](int part, auto& voice) {
        pair[0] = pair[1] = 0.0f;
        voice.tick(pair);
        partL[part] += pair[0];
        partR[part] += pair[1];
    };
    // Whether a voice needs its setters and its tick this sample. A voice at
    // rest gives the same output and keeps the same state without them; a
    // voice that is not ticked this sample needs no setters either. Every
    // setter stores values that the next tick reads and that are stored again
    // before it; the one exception, the 808 tom's type (a new type restarts
    // its glide), keeps the tom awake until the type is set.
    //
    // A voice found at rest stays at rest until something wakes it: a step
    // or note reaching the voices, choked kits, a new render call or a new
    // sample rate each start a new rest epoch (see wakeRestingVoices). Within
    // an epoch the voice is not asked again; a sample player is asked again
    // when the pitch or latch it is to get changes.
    static_assert(kSlotEnd <= kRestSlotCount, "rest memo slots");
    auto remembered = [&](int slot, uint64_t argument) {
        const RestMemo& memo = restMemos[slot];
        return memo.epoch == restEpoch && memo.argument == argument;
    };
    auto remember = [&](int slot, uint64_t argument) {
        restMemos[slot].epoch = restEpoch;
        restMemos[slot].argument = argument;
    };
    // Whether any voice or player of this pass is awake.
    bool anyAwake = !shortcuts;
    auto awake = [&](int slot, const auto& voice, bool ticked = true) {
        if (!shortcuts)
            return true;
        if (!ticked || remembered(slot, 0))
            return false;
        if (!voice.isAtRest())
            return anyAwake = true;
        remember(slot, 0);
        return false;
    };
    auto playerAwake = [&](int slot, PCMPlayer& player, bool nextLatch, float nextPitch) {
        if (!shortcuts)
            return true;
        const uint64_t argument = (uint64_t(nextLatch) << 32) | argumentBits(nextPitch);
        if (remembered(slot, argument))
            return false;
        if (!player.isAtRestWith(nextLatch, nextPitch))
            return anyAwake = true;
        remember(slot, argument);
        return false;
    };

    // What runs whether or not anything else does.
    auto setUpSnareNoise = [&](int n) {
        Noise909& noise = *noise909[n];
        noise.setLevel(1.96f * v(9));
        noise.setHitLevel(noteGain[SDp]);
        noise.setSnappy(n == 0 ? 2.0f * s(11) : s(11));
        noise.setTone(1.0f - cube(1.0f - s(10)));
        noise.setAccent(accent2);
        noise.setOutputGains(1.0f, 1.0f);
    };

    if (quiet) {
        metal606->tick();
        if (!improved808)
            cymbal808->tickAtRest();
        if (!improved909)
            setUpSnareNoise(0);
        tickInto(SDp, *noise909[0]);
        setGlobalSampleRate(sampleRate);
        return;
    }

    // 606 voices.
    const float metal = metal606->tick();
    const bool bd606Awake = awake(kSlotBd606, *bd606);
    if (bd606Awake) {
        bd606->setLevel(level[BDp]);
        bd606->setTune(v(39));
        bd606->setClickLevel(s(7));
        bd606->setDecay(s(8));
        bd606->setAccent(accent1);
    }
    const bool sd606Awake = awake(kSlotSd606, *sd606);
    if (sd606Awake) {
        sd606->setLevel(level[SDp]);
        sd606->setAccent(accent3);
        sd606->setTune(v(40));
        sd606->setDecay(s(10));
        sd606->setSnappy(s(11));
    }
    const bool lt606Awake = awake(kSlotLt606, *perc606[0]);
    if (lt606Awake) {
        perc606[0]->setLevel(level[LTp]);
        perc606[0]->setAccent(accent3);
        perc606[0]->setDecay(s(41));
        perc606[0]->setType(0);
        perc606[0]->setTune(v(13));
    }
    const bool ht606Awake = awake(kSlotHt606, *perc606[1]);
    if (ht606Awake) {
        perc606[1]->setLevel(level[HTp]);
        perc606[1]->setAccent(accent3);
        perc606[1]->setDecay(s(43));
        perc606[1]->setTune(v(17));
        perc606[1]->setType(1);
    }
    // The three metal voices in use: cymbal (type 0), open hat (1), closed
    // hat (2), all fed by the shared metallic source.
    auto setUpMetalVoice = [&](Cy606& voice, float partLevel, float decay, int type) {
        voice.setLevel(partLevel);
        voice.setAccent(accent3);
        voice.setDecay(decay);
        voice.setType(type);
        voice.setInput(metal);
    };
    const bool ch606Awake = awake(kSlotCh606, *cy606[4], !improved606);
    if (ch606Awake)
        setUpMetalVoice(*cy606[4], level[CHp], s(44), 2);
    const bool oh606Awake = awake(kSlotOh606, *cy606[2], !improved606);
    if (oh606Awake)
        setUpMetalVoice(*cy606[2], level[OHp], s(26), 1);
    const bool cy606Awake = awake(kSlotCy606, *cy606[0], !improved606);
    if (cy606Awake) {
        cy606[0]->setTone(1.0f - v(23));
        setUpMetalVoice(*cy606[0], level[CYp], s(24), 0);
    }

    bool cy606LayerAwake = false;
    bool oh606LayerAwake = false;
    bool ch606LayerAwake = false;
    if (improved606) {
        PCMPlayer& cy = *layerPlayers[0];
        const float cyPitch = (2.0f * v(23) - 1.0f) * 0.5f;
        cy606LayerAwake = playerAwake(kSlotCyLayer606, cy, latch, cyPitch);
        if (cy606LayerAwake) {
            cy.setLevel(level[CYp]);
            cy.setPitch(cyPitch);
            cy.setRelease(s(24));
            cy.setLatchPitch(latch);
            cy.setAccent(accent1);
            cy.setActiveSample(0);
        }
        PCMPlayer& oh = *layerPlayers[1];
        const float ohPitch = (2.0f * v(81) - 1.0f) * 0.5f;
        oh606LayerAwake = playerAwake(kSlotOhLayer606, oh, false, ohPitch);
        if (oh606LayerAwake) {
            oh.setLevel(level[OHp]);
            oh.setAccent(accent1);
            oh.setPitch(ohPitch);
            oh.setRelease(s(26));
            oh.setLatchPitch(false);
        }
        PCMPlayer& ch = *layerPlayers[2];
        const float chPitch = (2.0f * v(82) - 1.0f) * 0.5f;
        ch606LayerAwake = playerAwake(kSlotChLayer606, ch, false, chPitch);
        if (ch606LayerAwake) {
            ch.setLevel(level[CHp]);
            ch.setAccent(accent1);
            ch.setPitch(chPitch);
            ch.setRelease(s(44));
            ch.setLatchPitch(false);
        }
    }
    if (bd606Awake)
        tickInto(BDp, *bd606);
    if (sd606Awake)
        tickInto(SDp, *sd606);
    if (lt606Awake)
        tickInto(LTp, *perc606[0]);
    if (ht606Awake)
        tickInto(HTp, *perc606[1]);
    if (improved606) {
        if (cy606LayerAwake)
            tickInto(CYp, *layerPlayers[0]);
        if (oh606LayerAwake)
            tickInto(OHp, *layerPlayers[1]);
        if (ch606LayerAwake)
            tickInto(CHp, *layerPlayers[2]);
    } else {
        if (cy606Awake)
            tickInto(CYp, *cy606[0]);
        if (oh606Awake)
            tickInto(OHp, *cy606[2]);
        if (ch606Awake)
            tickInto(CHp, *cy606[4]);
    }

    // 808 voices.
    const bool bd808Awake = awake(kSlotBd808, *bassDrum808);
    if (bd808Awake) {
        bassDrum808->setLevel(level[BDp]);
        bassDrum808->setTune(v(39) + pitchOffset[BDp]);
        bassDrum808->setTone(s(7));
        bassDrum808->setDecay(s(8));
        bassDrum808->setAccent(accent1);
    }
    const bool sd808Awake = awake(kSlotSd808, *snare808);
    if (sd808Awake) {
        snare808->setLevel(level[SDp]);
        snare808->setTone(v(40));
        snare808->setSnappy(10.0f * s(11));
        snare808->setNoiseDecay(s(10));
        snare808->setAccent(accent1);
    }
    static const int tomTuning[3] = {13, 15, 17};
    static const int tomDecay[3] = {41, 42, 43};
    bool tom808Awake[3];
    for (int t = 0; t < 3; ++t) {
        Perc808& tom = *perc808[t];
        const int type = v(kLTSwitch + t) <= 0.5f ? 2 * t + 1 : 2 * t;
        tom808Awake[t] = true;
        if (shortcuts) {
            if (remembered(kSlotTom808 + t, uint64_t(type))) {
                tom808Awake[t] = false;
            } else if (tom.isAtRest() && tom.getType() == type) {
                remember(kSlotTom808 + t, uint64_t(type));
                tom808Awake[t] = false;
            }
        }
        if (!tom808Awake[t])
            continue;
        anyAwake = true;
        tom.setLevel(level[LTp + t]);
        tom.setTune(v(tomTuning[t]));
        tom.setDecay(s(tomDecay[t]));
        tom.setAccent(accent1);
        tom.setType(type);
    }
    const bool rs808Awake = awake(kSlotRs808, *rimshot808);
    if (rs808Awake) {
        rimshot808->setLevel(level[RSp]);
        rimshot808->setTune(tune + 0.5f);
        rimshot808->setAccent(accent1);
    }
    const bool cl808Awake = awake(kSlotCl808, *claves808);
    if (cl808Awake) {
        claves808->setLevel(level[RSp]);
        claves808->setTune(tune + 0.5f);
        claves808->setDecay(0.0f);
        claves808->setAccent(accent1);
    }
    const bool cp808Awake = awake(kSlotCp808, *clap808, !improved808);
    if (cp808Awake) {
        clap808->setLevel(level[CPp]);
        clap808->setAccent(accent1);
        clap808->setTone(tune * 1.2f + 0.5f);
        clap808->setDecay(0.5f);
    }
    const bool ma808Awake = awake(kSlotMa808, *maracas808);
    if (ma808Awake) {
        maracas808->setLevel(level[CPp]);
        maracas808->setAccent(accent1);
    }
    const bool cb808Awake = awake(kSlotCb808, *cowBell808);
    if (cb808Awake) {
        cowBell808->setLevel(level[CBp]);
        cowBell808->setTune(tune + 0.5f);
        cowBell808->setTone(v(21));
        cowBell808->setDecay(1.0f);
        cowBell808->setAccent(accent1);
    }
    const bool cy808Awake = awake(kSlotCy808, *cymbal808, !improved808);
    if (cy808Awake) {
        cymbal808->setLevel(level[CYp]);
        cymbal808->setTone(v(23));
        cymbal808->setDecay(s(24));
        cymbal808->setMode(0);
        cymbal808->setAccent(accent1);
    }
    bool layer808Awake[4] = {false, false, false, false};
    if (improved808) {
        PCMPlayer& cp = *layerPlayers[3];
        layer808Awake[0] = playerAwake(kSlotLayer808, cp, cp.latchPitch, 0.0f);
        if (layer808Awake[0]) {
            cp.setLevel(level[CPp]);
            cp.setAccent(accent1);
            cp.setPitch(0.0f);
            cp.setRelease(1.0f);
        }
        PCMPlayer& cy = *layerPlayers[4];
        layer808Awake[1] = playerAwake(kSlotLayer808 + 1, cy, latch, 0.0f);
        if (layer808Awake[1]) {
            cy.setLevel(level[CYp]);
            cy.setPitch(0.0f);
            cy.setRelease(s(24));
            cy.setLatchPitch(latch);
            cy.setAccent(accent1);
            cy.setActiveSample(0);
            cy.setSecondSample(2);
            cy.setDualMode(1);
            cy.setCrossfade(v(23) * v(23));
            cy.setPairGains(0.4875f, 0.75f);
        }
        PCMPlayer& oh = *layerPlayers[5];
        const float ohPitch = (2.0f * v(81) - 1.0f) * 0.5f;
        layer808Awake[2] = playerAwake(kSlotLayer808 + 2, oh, false, ohPitch);
        if (layer808Awake[2]) {
            oh.setLevel(level[OHp]);
            oh.setAccent(accent1);
            oh.setPitch(ohPitch);
            oh.setRelease(s(26));
            oh.setReleaseShort(0.001f);
            oh.setLatchPitch(false);
        }
        PCMPlayer& ch = *layerPlayers[6];
        const float chPitch = (2.0f * v(82) - 1.0f) * 0.5f;
        layer808Awake[3] = playerAwake(kSlotLayer808 + 3, ch, false, chPitch);
        if (layer808Awake[3]) {
            ch.setLevel(level[CHp]);
            ch.setAccent(accent1);
            ch.setPitch(chPitch);
            ch.setRelease(s(44));
            ch.setLatchPitch(false);
        }
    }
    const bool oh808Awake = awake(kSlotOh808, *openHihat808, !improved808);
    if (oh808Awake) {
        openHihat808->setLevel(level[OHp]);
        openHihat808->setDecay(s(26));
        openHihat808->setModel(0);
        openHihat808->setAccent(accent1);
    }
    const bool ch808Awake = awake(kSlotCh808, *closedHihat808, !improved808);
    if (ch808Awake) {
        closedHihat808->setLevel(level[CHp]);
        closedHihat808->setDecay(s(44));
        closedHihat808->setModel(1);
        closedHihat808->setAccent(accent1);
    }

    if (bd808Awake)
        tickInto(BDp, *bassDrum808);
    if (sd808Awake)
        tickInto(SDp, *snare808);
    for (int t = 0; t < 3; ++t)
        if (tom808Awake[t])
            tickInto(LTp + t, *perc808[t]);
    if (rs808Awake)
        tickInto(RSp, *rimshot808);
    if (cl808Awake)
        tickInto(RSp, *claves808);
    if (ma808Awake)
        tickInto(CPp, *maracas808);
    if (cb808Awake)
        tickInto(CBp, *cowBell808);
    if (improved808) {
        static const int layerOfIndex[4] = {3, 4, 5, 6};
        static const int partOfIndex[4] = {CPp, CYp, OHp, CHp};
        for (int i = 0; i < 4; ++i)
            if (layer808Awake[i])
                tickInto(partOfIndex[i], *layerPlayers[layerOfIndex[i]]);
    } else {
        if (cp808Awake)
            tickInto(CPp, *clap808);
        if (cy808Awake)
            tickInto(CYp, *cymbal808);
        else
            cymbal808->tickAtRest();
        if (oh808Awake)
            tickInto(OHp, *openHihat808);
        if (ch808Awake)
            tickInto(CHp, *closedHihat808);
    }

    // 909 voices and players.
    if (!improved909) {
        BassDrum909& bd = *bassDrum909;
        const bool bdAwake = awake(kSlotBd909, bd);
        if (bdAwake) {
            bd.setLevel(level[BDp] * 1.5f);
            bd.setAccent(accent2);
            bd.setDecay(s(8));
            const float click = 0.7f * s(7) + 0.3f;
            bd.setClickLevel(click * click);
            bd.setSweep(0.8f * v(39));
            bd.setPitch(tune);
        }

        // Players 0 and 1 are never ticked.
        if (!shortcuts) {
            factory909Players[0]->setLevel(level[BDp] * 0.75f);
            factory909Players[1]->setLevel((0.5f * s(7) + 1.5f) * 0.75f * level[BDp]);
        }

        PCMPlayer& sd = *factory909Players[2];
        const float t = 0.48f * v(40) + 0.2f;
        const float sdPitch = (2.0f * t - 1.0f) + tune - 0.4f + pitchOffset[SDp];
        const bool sdAwake = playerAwake(kSlotSd909, sd, latch, sdPitch);
        if (sdAwake) {
            sd.setLevel(level[SDp] * 1.4f);
            sd.setAccent(accent3);
            sd.setLatchPitch(latch);
            sd.setRelease(std::min(1.0f, 1.9f * t + 0.1f));
            sd.setPitch(sdPitch);
            sd.setNoiseAmount(0.005f);
            sd.setNoiseSmoothing(0.3f);
            sd.setNoiseDecay(0.0014f);
            sd.setReleaseShort(0.0005f);
            sd.setReleaseLong(0.0f);
            sd.clearHighBoost();
        }

        PCMPlayer& sd2 = *factory909Players[12];
        const bool sd2Awake = playerAwake(kSlotSecondSd909, sd2, latch, 0.0f);
        if (sd2Awake) {
            sd2.setLevel(0.84f * s(11) * level[SDp] * 1.5f);
            sd2.setAccent(accent3);
            sd2.setRelease(1.0f - cube(1.0f - s(10)));
            sd2.setPitch(0.0f);
            sd2.clearHighBoost();
            sd2.setReleaseShort(0.002f);
            sd2.setReleaseLong(0.0f);
            sd2.setLatchPitch(latch);
        }

        // The second noise source is never ticked.
        for (int n = 0; n < (shortcuts ? 1 : 2); ++n)
            setUpSnareNoise(n);

        static const float tomGain[3] = {1.2f, 1.0f, 1.2f};
        static const float tomPan[3] = {0.35f, 0.5f, 0.65f};
        bool tomAwake[3];
        for (int i = 0; i < 3; ++i) {
            PCMPlayer& tom = *factory909Players[3 + i];
            const float tuning = v(tomTuning[i]);
            const float tomPitch = (tuning - 0.5f) + tune - 0.4f;
            tomAwake[i] = playerAwake(kSlotTom909 + i, tom, latch, tomPitch);
            if (!tomAwake[i])
                continue;
            tom.setLevel(level[LTp + i] * tomGain[i]);
            tom.setAccent(accent3);
            tom.setRelease(std::min(1.0f, 1.9f * tuning + 0.1f) * s(tomDecay[i]));
            tom.setPitch(tomPitch);
            tom.setPan(tomPan[i]);
            tom.setNoiseAmount(1.8f);
            tom.setNoiseSmoothing(0.02f);
            tom.setNoiseDecay(0.0014f);
            tom.setReleaseShort(0.0002f);
            tom.setReleaseLong(0.0f);
            tom.setFlags(64);
            tom.setPitchEnvDepth(0.01f);
            tom.setPitchDecay(1.0f);
            tom.setPitchAccent(accent3);
            tom.setLatchPitch(latch);
        }
        PCMPlayer& rs = *factory909Players[6];
        const bool rsAwake = playerAwake(kSlotRs909, rs, latch, tune);
        if (rsAwake) {
            rs.setLevel(level[RSp] * 1.4f);
            rs.setAccent(0.2f * accent3);
            rs.setRelease(1.0f);
            rs.setPitch(tune);
            rs.setLatchPitch(latch);
        }
        PCMPlayer& cp = *factory909Players[7];
        const bool cpAwake = playerAwake(kSlotCp909, cp, latch, tune);
        if (cpAwake) {
            cp.setLevel(0.0f);
            cp.setAccent(accent3);
            cp.setRelease(1.0f);
            cp.setPitch(tune);
            cp.setNoiseAmount(0.05f);
            cp.setNoiseSmoothing(0.3f);
            cp.setNoiseDecay(0.014f);
            cp.setLatchPitch(latch);
        }
        const bool clapAwake = awake(kSlotClap909, *clap909);
        if (clapAwake) {
            clap909->setLevel(level[CPp] * 1.4f);
            clap909->setAccent(accent3);
            clap909->setTone(1.0f);
            clap909->setAttackRate(1.0f);
        }
        PCMPlayer& ch = *factory909Players[8];
        const float chPitch = (2.0f * v(82) - 1.0f) + tune;
        const bool chAwake = playerAwake(kSlotCh909, ch, latch, chPitch);
        if (chAwake) {
            ch.setLevel(level[CHp] * 1.2f);
            ch.setAccent(accent3);
            const float chDecay = 1.0f - s(44);
            ch.setRelease((1.0f - chDecay * chDecay) * (0.2f * s(26) + 0.8f));
            ch.setPitch(chPitch);
            ch.setPan(0.7f);
            ch.setReleaseShort(0.001f);
            ch.setReleaseLong(0.0f);
            ch.setLatchPitch(latch);
        }
        PCMPlayer& oh = *factory909Players[9];
        const float ohPitch = (2.0f * v(81) - 1.0f) + tune;
        const bool ohAwake = playerAwake(kSlotOh909, oh, latch, ohPitch);
        if (ohAwake) {
            oh.setLevel(level[OHp] * 0.75f);
            oh.setAccent(accent3);
            const float ohDecay = 1.0f - s(26);
            oh.setRelease(1.0f - ohDecay * ohDecay);
            oh.setPitch(ohPitch);
            oh.setPan(0.7f);
            oh.setReleaseShort(0.0004f);
            oh.setReleaseLong(0.0f);
            oh.setLatchPitch(latch);
        }
        PCMPlayer& cb = *factory909Players[10];
        const float cbPitch = (2.0f * v(21) - 1.0f) + tune;
        const bool cbAwake = playerAwake(kSlotCb909, cb, latch, cbPitch);
        if (cbAwake) {
            cb.setLevel(level[CBp] * 0.55f);
            cb.setAccent(accent3);
            cb.setPitch(cbPitch);
            cb.setPan(0.55f);
            cb.setRelease(1.0f);
            cb.setLatchPitch(latch);
        }
        PCMPlayer& cy = *factory909Players[11];
        const float cyPitch = (2.0f * v(23) - 1.0f) + tune;
        const bool cyAwake = playerAwake(kSlotCy909, cy, latch, cyPitch);
        if (cyAwake) {
            cy.setLevel(level[CYp] * 0.55f);
            cy.setAccent(accent3);
            cy.setPitch(cyPitch);
            cy.setPan(0.4f);
            cy.setRelease(s(24));
            cy.setLatchPitch(latch);
        }

        if (bdAwake)
            tickInto(BDp, bd);
        if (sdAwake) {
            sd.setFlags(16);
            tickInto(SDp, sd);
        }
        if (sd2Awake)
            tickInto(SDp, sd2);
        tickInto(SDp, *noise909[0]);
        for (int i = 0; i < 3; ++i)
            if (tomAwake[i])
                tickInto(LTp + i, *factory909Players[3 + i]);
        if (rsAwake)
            tickInto(RSp, rs);
        if (cpAwake)
            tickInto(CPp, cp);
        if (clapAwake)
            tickInto(CPp, *clap909);
        if (cbAwake)
            tickInto(CBp, cb);
        if (cyAwake)
            tickInto(CYp, cy);
        if (ohAwake)
            tickInto(OHp, oh);
        if (chAwake)
            tickInto(CHp, ch);
    } else {
        // The layers were set up at the start of the call.
        // The layers were set up at the start of the call, so their pitch and
        // latch stay for the whole epoch.
        PCMPlayer* const layers[12] = {layerPlayers[7].get(),  layerPlayers[8].get(),  factory909Players[12].get(),
                                       layerPlayers[10].get(), layerPlayers[11].get(), layerPlayers[12].get(),
                                       layerPlayers[13].get(), layerPlayers[14].get(), layerPlayers[15].get(),
                                       layerPlayers[16].get(), layerPlayers[17].get(), layerPlayers[18].get()};
        static const int partOfLayer[12] = {BDp, SDp, SDp, LTp, MTp, HTp, RSp, CPp, CBp, CYp, OHp, CHp};
        for (int i = 0; i < 12; ++i) {
            if (i == 2)
                tickInto(SDp, *noise909[0]);
            const int slot = kSlotLayer909 + i;
            if (shortcuts && remembered(slot, 0))
                continue;
            if (shortcuts && layers[i]->isAtRest()) {
                remember(slot, 0);
            } else {
                anyAwake = true;
                tickInto(partOfLayer[i], *layers[i]);
            }
        }
    }

    setGlobalSampleRate(sampleRate);

    // The parts' sample players, with the levels after their second
    // smoothing step.
    float playerLevel[kPartCount];
    for (int k = 0; k < kPartCount; ++k)
        playerLevel[k] = parameters[kLevelParameter[k]].smoothed * noteGain[k];
    auto tuned = [&](int k, int tuning) { return (v(tuning) - 0.5f) + tune + pitchOffset[k]; };
    const float playerPitch[kPartCount] = {
        tuned(BDp, 39),          tuned(SDp, 40),          tuned(LTp, tomTuning[0]), tuned(MTp, tomTuning[1]),
        tuned(HTp, tomTuning[2]), tune + pitchOffset[RSp], tune + pitchOffset[CPp],  tuned(CBp, 21),
        tuned(CYp, 23),          tuned(OHp, 81),          tuned(CHp, 82)};
    // A player that two parts share (the 707 set's conga and maracas) takes
    // the settings of both parts in turn and runs once per sample, heard in
    // the first of its parts; it is never skipped.
    if (std::memcmp(sharingCheckedFor, activePlayers, sizeof activePlayers) != 0) {
        std::memcpy(sharingCheckedFor, activePlayers, sizeof activePlayers);
        for (int k = 0; k < kPartCount; ++k) {
            playerShared[k] = false;
            firstPartOfPlayer[k] = true;
            for (int j = 0; j < kPartCount; ++j)
                if (j != k && activePlayers[j] == activePlayers[k]) {
                    playerShared[k] = true;
                    firstPartOfPlayer[k] = firstPartOfPlayer[k] && j > k;
                }
        }
    }
    const bool* firstOfPlayer = firstPartOfPlayer;
    bool playerAwakeForPart[kPartCount];
    for (int k = 0; k < kPartCount; ++k) {
        playerAwakeForPart[k] =
            playerShared[k] || playerAwake(kSlotPartPlayer + k, *activePlayers[k], latch, playerPitch[k]);
        anyAwake = anyAwake || playerAwakeForPart[k];
    }
    if (!anyAwake)
        quietBank = {restEpoch, tuneBits, latch, models, false};
    for (int k = 0; k < kPartCount; ++k) {
        if (!playerAwakeForPart[k])
            continue;
        PCMPlayer& player = *activePlayers[k];
        player.setLevel(playerLevel[k]);
        player.setPitch(tune + pitchOffset[k]);
        player.setStart(0.0f);
        player.setLength(1.0f);
        player.setLoop(0.0f);
        player.setAttack(0.0f);
        player.setPan(0.5f);
        player.setLatchPitch(latch);
    }
    static const int releaseParameter[kPartCount] = {8, 11, 41, 42, 43, 92, 93, 94, 24, 26, 44};
    for (int k = 0; k < kPartCount; ++k) {
        if (!playerAwakeForPart[k])
            continue;
        PCMPlayer& player = *activePlayers[k];
        player.setPitch(playerPitch[k]);
        player.setRelease(s(releaseParameter[k]));
        if (k == BDp) {
            player.setStart(s(7) * s(7));
            player.setFilterMode(32);
        } else if (k == SDp) {
            player.setStart(s(10) * s(10));
        } else if (k >= CBp) {
            player.setFastRelease(true);
        }
    }
    for (int k = 0; k < kPartCount; ++k) {
        if (!playerAwakeForPart[k])
            continue;
        PCMPlayer& player = *activePlayers[k];
        player.setPan(0.5f);
        player.setAccent(accent2);
        if (firstOfPlayer[k])
            tickInto(k, player);
    }
}

void Synth808::setUp909Layers()
{
    const float tune = 2.0f * advanceSmoothing(kMasterTune) - 1.0f;
    float acc = advanceSmoothing(kAClevel);
    auto v = [&](int p) { return parameters[p].value; };
    const bool latch = useLatchPitch != 0;

    PCMPlayer& bd = *layerPlayers[7];
    bd.setLevel(noteGain[BDp] * v(6) * 1.5f);
    bd.setAttack((1.0f - v(7)) * 0.008f);
    bd.setPitch((2.0f * v(39) - 1.0f + pitchOffset[BDp]) * 0.25f);
    bd.setRelease(v(8));
    bd.setLatchPitch(false);
    bd.setAccent(v(5));
    bd.setNoiseAmount(0.125f * v(7));
    bd.setNoiseDecay(0.01f);
    bd.setNoiseSmoothing(0.2f);

    PCMPlayer& sd = *layerPlayers[8];
    sd.setLevel(v(9) * noteGain[SDp] * 1.5f);
    sd.setAttack((1.0f - v(10)) * 0.01f);
    sd.setPitch((2.0f * v(40) - 1.0f + pitchOffset[SDp]) * 0.25f);
    sd.setRelease(v(10));
    sd.setLatchPitch(false);
    sd.setAccent(v(5));
    sd.setActiveSample(0);
    sd.setSecondSample(2);
    sd.setFlags(64);

    Noise909& noise = *noise909[0];
    noise.setLevel(v(9) * noteGain[SDp] * 1.96f);
    noise.setHitLevel(noteGain[SDp]);
    noise.setSnappy(2.0f * v(11));
    noise.setTone(1.0f - cube(1.0f - v(10)));
    noise.setAccent(acc);
    acc = advanceSmoothing(kAClevel);

    PCMPlayer& sd2 = *factory909Players[12];
    sd2.setLevel(0.84f * v(11) * v(9) * noteGain[SDp] * 1.5f);
    sd2.setAccent(acc);
    sd2.setRelease(1.0f - cube(1.0f - v(10)));
    sd2.setPitch(0.0f);
    sd2.clearHighBoost();
    sd2.setReleaseShort(0.002f);
    sd2.setReleaseLong(0.0f);
    sd2.setLatchPitch(latch);

    static const int tomLevel[3] = {12, 14, 16};
    static const int tomTuning[3] = {13, 15, 17};
    static const int tomDecay[3] = {41, 42, 43};
    static const float tomGain[3] = {1.2f, 1.0f, 1.2f};
    static const float tomPan[3] = {0.35f, 0.5f, 0.65f};
    for (int t = 0; t < 3; ++t) {
        const float levelSmoothed = advanceSmoothing(tomLevel[t]);
        PCMPlayer& tom = *layerPlayers[10 + t];
        const float tuning = v(tomTuning[t]);
        tom.setLevel(levelSmoothed * noteGain[LTp + t] * tomGain[t]);
        tom.setAccent(acc);
        tom.setRelease(std::min(1.0f, 1.9f * tuning + 0.5f) * v(tomDecay[t]));
        tom.setPitch(((tuning - 0.5f) + tune) * 0.5f);
        tom.setLatchPitch(false);
        tom.setPan(tomPan[t]);
        tom.setNoiseAmount(1.8f);
        tom.setNoiseSmoothing(0.02f);
        tom.setNoiseDecay(0.0014f);
        tom.setReleaseShort(0.0002f);
        tom.setReleaseLong(0.0f);
        tom.setFlags(64);
        tom.setPitchEnvDepth(0.01f);
        tom.setPitchDecay(1.0f);
        tom.setPitchAccent(acc);
    }

    PCMPlayer& rs = *layerPlayers[13];
    rs.setLevel(noteGain[RSp] * v(18) * 1.5f);
    rs.setPitch(0.0f);
    rs.setRelease(v(92));
    rs.setLatchPitch(false);
    rs.setAccent(v(5));
    PCMPlayer& cp = *layerPlayers[14];
    cp.setLevel(noteGain[CPp] * v(19) * 1.5f);
    cp.setPitch(0.0f);
    cp.setRelease(v(93));
    cp.setLatchPitch(false);
    cp.setAccent(v(5));
    clap909->setLevel(noteGain[CPp] * v(19) * 3.2199998f);
    clap909->setAccent(acc);
    clap909->setTone(1.0f);
    clap909->setAttackRate(0.00005f);
    PCMPlayer& cb = *layerPlayers[15];
    cb.setLevel(noteGain[CBp] * v(20));
    cb.setPitch((2.0f * v(21) - 1.0f) * 0.25f);
    cb.setRelease(v(94));
    cb.setLatchPitch(false);
    cb.setAccent(v(5));
    PCMPlayer& cy = *layerPlayers[16];
    cy.setLevel(noteGain[CYp] * v(22));
    cy.setPitch((2.0f * v(23) - 1.0f) * 0.25f);
    cy.setRelease(v(24));
    cy.setLatchPitch(false);
    cy.setAccent(v(5));

    acc = advanceSmoothing(kAClevel);
    const float ch44 = advanceSmoothing(44);
    const float ch82 = advanceSmoothing(82);
    const float oh25 = advanceSmoothing(25);
    const float oh26 = advanceSmoothing(26);
    const float oh81 = advanceSmoothing(81);
    PCMPlayer& ch = *layerPlayers[18];
    ch.setLevel(noteGain[CHp] * v(27) * 1.5f);
    ch.setAccent(acc);
    const float chDecay = 1.0f - ch44;
    ch.setRelease((1.0f - chDecay * chDecay) * (0.2f * oh26 + 0.8f));
    ch.setPitch(((2.0f * ch82 - 1.0f) + tune) * 0.25f);
    ch.setPan(0.7f);
    ch.setLatchPitch(false);
    ch.setReleaseShort(0.001f);
    ch.setReleaseLong(0.0f);
    PCMPlayer& oh = *layerPlayers[17];
    oh.setLevel(oh25 * noteGain[OHp]);
    oh.setAccent(acc);
    const float ohDecay = 1.0f - oh26;
    oh.setRelease(1.0f - ohDecay * ohDecay);
    oh.setPitch(((2.0f * oh81 - 1.0f) + tune) * 0.25f);
    oh.setLatchPitch(false);
    oh.setPan(0.7f);
    oh.setReleaseShort(0.0004f);
    oh.setReleaseLong(0.0f);
}

} // namespace kqv
