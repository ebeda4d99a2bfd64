// Per sample, the current engine parameters are pushed into the voices and
// the voices are ticked into their parts' stereo accumulators, as the voice
// setup tables say (voicesetup/VoiceSetupTables.cpp): one loop over the
// per-sample voices, one over the parts' sample players. Also the
// once-per-call set-up of the 909 sample layers and the filter effect's
// controls.
//
// A rule's setter stores its value in the voice, and the voice's tick reads
// it; nothing else writes what the setters write, except a hit (a player's
// hit resets its fast release). So a rule whose inputs have not changed since
// the last sample would store what the voice already holds, and is skipped;
// every rule of a voice runs when the voice was not set up in the last
// sample or a hit was pending then. A voice at rest (its tick would add
// nothing and change nothing) is neither set up nor ticked.

#include "synth/Synth808.h"

#include "dsp/GlobalDspState.h"
#include "synth/SmoothedParameters.h"
#include "voices/808/Cymbal808.h"
#include "voices/606/Metal606.h"
#include "voices/filter/PCF.h"
#include "voices/players/PCMPlayer.h"
#include "voices/808/Perc808.h"

#include <cstring>

namespace kqv {
namespace {

uint32_t bitsOf(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

int lowestBit(uint64_t mask)
{
    return __builtin_ctzll(mask);
}


void applyRule(const SetupRule& r, Generator& voice, const SetupInputs& in)
{
    r.set(voice, evaluate(r.value, in), r.second);
}

// Applies the rules whose inputs changed, or all of them.
void applyRules(const SetupRule* rules, int count, const SignalSet* reads, const SignalSet& changed, bool all,
                Generator& voice, const SetupInputs& in)
{
    for (int r = 0; r < count; ++r)
        if (all || reads[r].meets(changed))
            applyRule(rules[r], voice, in);
}

} // namespace

float Synth808::smoothingStep(int i)
{
    ParameterSlot& slot = parameters[i];
    const uint64_t bit = kSmoothing.bitOf[i];
    const float next = slot.smoothed + (slot.value - slot.smoothed) * slot.smoothing;
    if (bitsOf(next) == bitsOf(slot.smoothed)) {
        // The same inputs give the same result again: it no longer moves.
        smoothingMoves &= ~bit;
        return next;
    }
    slot.smoothed = next;
    seenSmoothed[i] = next;
    if (kSmoothing.partOfLevel[i] >= 0) {
        levelsStale |= 1u << kSmoothing.partOfLevel[i];
        playerLevelsStale |= 1u << kSmoothing.partOfLevel[i];
    }
    const int signal = plan->parameterSignal[i];
    if (signal >= 0)
        raise(signal);
    return next;
}

void Synth808::noticeInputChanges()
{
    const SetupPlan& plan = *this->plan;
    const bool first = !inputsSeen;
    inputsSeen = true;
    // A parameter whose value or smoothed value changed raises its signal and
    // smooths again.
    auto look = [&](int p, int signal) {
        const ParameterSlot& slot = parameters[p];
        if (first || bitsOf(slot.value) != bitsOf(seenValue[p]) || bitsOf(slot.smoothed) != bitsOf(seenSmoothed[p])) {
            seenValue[p] = slot.value;
            seenSmoothed[p] = slot.smoothed;
            if (signal >= 0)
                raise(signal);
            smoothingMoves |= kSmoothing.bitOf[p];
            if (kSmoothing.partOfLevel[p] >= 0) {
                levelsStale |= 1u << kSmoothing.partOfLevel[p];
                playerLevelsStale |= 1u << kSmoothing.partOfLevel[p];
            }
        }
    };
    for (int w = 0; w < plan.watchedCount; ++w)
        look(plan.watched[w], plan.parameterSignal[plan.watched[w]]);
    for (int k = 0; k < kPartCount; ++k) {
        noticeChange(kNoteGainSignals + k, noteGain[k], seenNoteGain[k]);
        noticeChange(kPitchOffsetSignals + k, pitchOffset[k], seenPitchOffset[k]);
    }
    noticeChange(kLatchSignal, useLatchPitch != 0 ? 1.0f : 0.0f, seenLatch);

    mixerControlsStale = true;

    // The filter effect's controls, for both channels.
    SetupInputs in;
    in.parameters = parameters;
    const SetupPlan::Entry& filter = plan.filterEffect;
    const bool all = !filterEffectSetUp || !restShortcuts;
    if (all || filter.reads.meets(changedSignals))
        for (const VoiceRules& rules : kFilterEffectRules)
            applyRules(rules.rules, rules.ruleCount, filter.ruleReads, changedSignals, all, *voiceAt(rules.voice),
                       in);
    filterEffectSetUp = true;
}

void Synth808::applyVoiceParameters(float tune, float accent1, float accent2, float accent3,
                                    float (&partL)[kPartCount], float (&partR)[kPartCount])
{
    const SetupPlan& plan = *this->plan;
    const bool shortcuts = restShortcuts;
    // Rest is judged at the rate of each sample: a new rate starts a new
    // epoch.
    if (shortcuts && globalSampleRate != restEpochRate) {
        restEpochRate = globalSampleRate;
        wakeRestingVoices();
    }
    if (restingEpoch != restEpoch) {
        restingEpoch = restEpoch;
        restingEntries = 0;
    }
    const bool with606 = improved606 != 0;
    const bool with808 = improved808 != 0;
    const bool with909 = improved909 != 0;
    const int models = (with606 ? 1 : 0) | (with808 ? 2 : 0) | (with909 ? 4 : 0);
    // A change of models or of the shortcuts sets every voice up anew.
    const bool allAnew = models != seenModels || shortcuts != seenShortcuts || !shortcuts;
    seenModels = models;
    seenShortcuts = shortcuts;

    noticeChange(kAccent1Signal, accent1, seenAccent[0]);
    noticeChange(kAccent2Signal, accent2, seenAccent[1]);
    noticeChange(kAccent3Signal, accent3, seenAccent[2]);
    noticeChange(kTuneSignal, tune, seenTune);

    // Smoothing: the voices take the levels after one step, the parts'
    // sample players after a second.
    const uint64_t moving = shortcuts ? smoothingMoves : ~uint64_t(0);
    for (uint64_t m = moving & kSmoothing.firstPass; m != 0; m &= m - 1)
        advanceSmoothing(kSmoothedSet[lowestBit(m)]);
    constexpr uint32_t kAllParts = (1u << kPartCount) - 1;
    const uint32_t noteGainsChanged = uint32_t(changedSignals.bits[0] >> kNoteGainSignals) & kAllParts;
    static_assert(kNoteGainSignals + kPartCount <= 64, "note gain signals in the first word");
    for (uint32_t m = allAnew ? kAllParts : (levelsStale | noteGainsChanged); m != 0; m &= m - 1) {
        const int k = lowestBit(m);
        const float x = parameters[kLevelParameter[k]].smoothed * noteGain[k];
        noticeChange(kLevelSignals + k, x, level[k]);
    }
    levelsStale = 0;
    for (uint64_t m = (shortcuts ? smoothingMoves : ~uint64_t(0)) & kSmoothing.levels; m != 0; m &= m - 1)
        advanceSmoothing(kSmoothedSet[lowestBit(m)]);
    for (uint32_t m = allAnew ? kAllParts : (playerLevelsStale | noteGainsChanged); m != 0; m &= m - 1) {
        const int k = lowestBit(m);
        const float x = parameters[kLevelParameter[k]].smoothed * noteGain[k];
        noticeChange(kPlayerLevelSignals + k, x, playerLevel[k]);
    }
    playerLevelsStale = 0;

    SetupInputs in;
    in.parameters = parameters;
    in.level = level;
    in.playerLevel = playerLevel;
    in.noteGain = noteGain;
    in.pitchOffset = pitchOffset;
    in.accent[0] = accent1;
    in.accent[1] = accent2;
    in.accent[2] = accent3;
    in.tune = tune;
    in.latch = useLatchPitch != 0 ? 1.0f : 0.0f;
    in.metal = metal606->tick();
    changedSignals.add(kMetalSignal); // read by the per-sample rules only

    float pair[2];
    auto tickInto = [&](int part, TickCall tick, Generator& voice) {
        pair[0] = pair[1] = 0.0f;
        tick(voice, pair);
        partL[part] += pair[0];
        partR[part] += pair[1];
    };

    if (!shortcuts) {
        // Every voice its models allow is set up, and ticked, every sample.
        for (int i = 0; i < kVoiceEntryCount; ++i) {
            const VoiceEntry& e = kVoiceEntries[i];
            Generator& voice = *voiceAt(e.voice);
            voiceRecords[i].argumentKnown = false;
            if (holds(e.setUp, with606, with808, with909))
                applyRules(e.rules, e.ruleCount, plan.entries[i].ruleReads, changedSignals, true, voice, in);
            if (holds(e.ticked, with606, with808, with909))
                tickInto(e.part, e.tick, voice);
        }
    } else {
        // Voices found at rest are asked again when the latch, pitch or type
        // their rules set changes, or the models change.
        if (allAnew)
            restingEntries = 0;
        else if (changedSignals.meets(plan.anyArgumentReads))
            for (uint64_t m = restingEntries & plan.argumentEntries; m != 0; m &= m - 1)
                if (plan.entries[lowestBit(m)].argumentReads.meets(changedSignals))
                    restingEntries &= ~(uint64_t(1) << lowestBit(m));
        const uint64_t setUpEntries = plan.setUpEntries[models];
        const uint64_t visited = plan.tickedEntries[models] & ~(restingEntries & ~plan.countsAtRestEntries);
        for (uint64_t m = visited; m != 0; m &= m - 1) {
            const int i = lowestBit(m);
            const uint64_t bit = uint64_t(1) << i;
            const VoiceEntry& e = kVoiceEntries[i];
            const SetupPlan::Entry& p = plan.entries[i];
            VoiceSetupRecord& record = voiceRecords[i];
            Generator& voice = *voiceAt(e.voice);
            if (restingEntries & bit) {
                e.tickAtRest(voice, pair);
                continue;
            }

            // The latch, pitch or type its rules are about to set, which the
            // rest check asks with.
            if ((plan.argumentEntries & bit)
                && (allAnew || !record.argumentKnown || p.argumentReads.meets(changedSignals))) {
                if (p.latchRule >= 0)
                    record.latch = evaluate(e.rules[p.latchRule].value, in) != 0.0f;
                if (p.pitchRule >= 0)
                    record.pitch = evaluate(e.rules[p.pitchRule].value, in);
                if (p.typeRule >= 0)
                    record.type = int(evaluate(e.rules[p.typeRule].value, in));
                record.argumentKnown = true;
            }
            bool resting = false;
            switch (e.rest) {
            case RestCheck::Never: break;
            case RestCheck::Voice: resting = e.atRest(voice); break;
            case RestCheck::Tom:
                resting = e.atRest(voice) && static_cast<Perc808&>(voice).getType() == record.type;
                break;
            case RestCheck::Player: {
                PCMPlayer& player = static_cast<PCMPlayer&>(voice);
                resting = player.isAtRestWith(p.latchRule >= 0 ? record.latch : player.latchPitch,
                                              p.pitchRule >= 0 ? record.pitch : player.pitch);
                break;
            }
            }
            if (resting) {
                restingEntries |= bit;
                if (e.countsAtRest)
                    e.tickAtRest(voice, pair);
                continue;
            }

            if (setUpEntries & bit) {
                const bool all = allAnew || record.setUpIn != setupSample - 1 || record.hitPending;
                if (all || p.reads.meets(changedSignals))
                    applyRules(e.rules, e.ruleCount, p.ruleReads, changedSignals, all, voice, in);
                record.setUpIn = setupSample;
                // A hit starts in the tick below and may change what setters set.
                record.hitPending = voice.pendingVelocity != 0;
            }
            tickInto(e.part, e.tick, voice);
        }
    }

    if (globalSampleRate != double(sampleRate))
        setGlobalSampleRate(sampleRate);
    applyPartPlayers(in, allAnew, partL, partR);

    changedSignals.clear();
    ++setupSample;
}

// The parts' sample players, with the levels after their second smoothing
// step: the common rules of every part's player, then each part's own rules,
// then the rules before the tick, part by part. A player that two parts share
// (the 707 set's conga and maracas) takes the settings of both parts in turn
// every sample and runs once, heard in the first of its parts.
void Synth808::applyPartPlayers(SetupInputs& in, bool allAnew, float (&partL)[kPartCount],
                                float (&partR)[kPartCount])
{
    const SetupPlan& plan = *this->plan;
    const PartPlayerRules& rules = kPartPlayerRules;
    const bool shortcuts = restShortcuts;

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
        restingParts = 0;
    }
    if (restingPartsEpoch != restEpoch || !shortcuts) {
        restingPartsEpoch = restEpoch;
        restingParts = 0;
    }

    // The latch and pitch each player's rules set, which its rest check asks
    // with; a player found at rest is asked again when they change.
    const bool argumentsMayChange = changedSignals.meets(plan.anyPartArgumentReads);
    auto workOutArguments = [&](int k) {
        const SetupPlan::PartPlayer& p = plan.partPlayers[k];
        PartPlayerRecord& record = partPlayerRecords[k];
        if (record.argumentKnown && !(argumentsMayChange && p.argumentReads.meets(changedSignals)))
            return false;
        in.ownPart = k;
        record.latch = evaluate(rules.common[p.latchRule].value, in) != 0.0f;
        record.pitch = evaluate(rules.ofPart[k][p.pitchRule].value, in);
        record.argumentKnown = true;
        return true;
    };
    if (argumentsMayChange)
        for (uint32_t m = restingParts; m != 0; m &= m - 1)
            if (workOutArguments(lowestBit(m)))
                restingParts &= ~(1u << lowestBit(m));

    // Which players are awake, and which take all their rules.
    constexpr uint32_t kAllParts = (1u << kPartCount) - 1;
    uint32_t awake = 0;
    uint32_t all = 0;
    for (uint32_t m = kAllParts & ~restingParts; m != 0; m &= m - 1) {
        const int k = lowestBit(m);
        PartPlayerRecord& record = partPlayerRecords[k];
        PCMPlayer& player = *activePlayers[k];
        workOutArguments(k);
        if (shortcuts && !playerShared[k] && player.isAtRestWith(record.latch, record.pitch)) {
            restingParts |= 1u << k;
            continue;
        }
        awake |= 1u << k;
        if (!shortcuts || allAnew || playerShared[k] || record.player != &player
            || record.setUpIn != setupSample - 1 || record.hitPending)
            all |= 1u << k;
        record.player = &player;
        record.setUpIn = setupSample;
    }
    if (awake == 0)
        return;

    auto apply = [&](int k, const SetupRule* list, int count, const SignalSet* reads) {
        const bool allRules = (all >> k) & 1;
        if (allRules || plan.partPlayers[k].reads.meets(changedSignals)) {
            in.ownPart = k;
            applyRules(list, count, reads, changedSignals, allRules, *activePlayers[k], in);
        }
    };
    for (uint32_t m = awake; m != 0; m &= m - 1) {
        const int k = lowestBit(m);
        apply(k, rules.common, rules.commonCount, plan.partPlayers[k].commonReads);
    }
    for (uint32_t m = awake; m != 0; m &= m - 1) {
        const int k = lowestBit(m);
        apply(k, rules.ofPart[k], rules.ofPartCount[k], plan.partPlayers[k].ownReads);
    }
    float pair[2];
    for (uint32_t m = awake; m != 0; m &= m - 1) {
        const int k = lowestBit(m);
        PCMPlayer& player = *activePlayers[k];
        apply(k, rules.beforeTick, rules.beforeTickCount, plan.partPlayers[k].beforeTickReads);
        partPlayerRecords[k].hitPending = player.pendingVelocity != 0;
        if (firstPartOfPlayer[k]) {
            pair[0] = pair[1] = 0.0f;
            player.tick(pair);
            partL[k] += pair[0];
            partR[k] += pair[1];
        }
    }
}

void Synth808::setUp909Layers()
{
    const SetupPlan& plan = *this->plan;
    // Every rule runs when the layers were not set up at the start of the
    // last render call (the voices they share with the plain 909 may have
    // been set otherwise since), else the rules whose inputs changed since
    // the last set-up, including changes made by this set-up's smoothing.
    const bool all = !restShortcuts || layerSetupCall + 1 != renderCall;
    layerSetupCall = renderCall;
    const SignalSet pending = changedForLayers;
    changedForLayers.clear();

    SetupInputs in;
    in.parameters = parameters;
    in.noteGain = noteGain;
    in.pitchOffset = pitchOffset;
    in.latch = useLatchPitch != 0 ? 1.0f : 0.0f;
    in.tune = 2.0f * parameters[kMasterTune].smoothed - 1.0f;
    int ruleIndex = 0;
    for (int i = 0; i < kLayerSetup909StepCount; ++i) {
        const LayerSetupStep& step = kLayerSetup909[i];
        for (int a = 0; a < step.advancedCount; ++a) {
            const float smoothed = advanceSmoothing(step.advanced[a]);
            if (step.advanced[a] == kMasterTune)
                in.tune = 2.0f * smoothed - 1.0f;
        }
        SignalSet changed = pending;
        changed |= changedForLayers;
        for (int v = 0; v < step.voiceCount; ++v) {
            const VoiceRules& rules = step.voices[v];
            applyRules(rules.rules, rules.ruleCount, plan.layerRuleReads + ruleIndex, changed, all,
                       *voiceAt(rules.voice), in);
            ruleIndex += rules.ruleCount;
        }
    }
}

} // namespace kqv
