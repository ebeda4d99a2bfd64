/*
 * Builds, once, the change-tracking plan for voice setup from the rule tables. Each engine
 * parameter that some rule reads by value or smoothed first gets its own signal number. Then each
 * voice entry, the filter effect, each part's player and each 909 layer rule gets the set of
 * signals its expressions read, along with 64-bit masks of which entries are ticked or set up
 * under each combination of improved models. buildPlan assigns every parameter signal before
 * computing any reads, because signalsOf looks parameters up in the finished parameterSignal
 * table. setupPlan builds the plan on its first call and returns the same object afterwards.
 */
#include "synth/voicesetup/SetupSignals.h"

#include "synth/SmoothedParameters.h"
#include "voices/players/PCMPlayer.h"
#include "voices/808/Perc808.h"

#include <cstdlib>

namespace kqv {
namespace {

// Gives parameter p a signal of its own.
void trackParameter(SetupPlan& plan, int p)
{
    // A parameter read by many rules keeps the one signal it got first, so signals count distinct
    // parameters, not reads.
    if (plan.parameterSignal[p] >= 0)
        return;
    // Signals below kParameterSignals (50) belong to levels, note gains, pitch offsets, accents,
    // tune, metal and latch. So the first tracked parameter gets 50, and the 78th gets 127, the
    // last that fits the 128-bit set.
    const int signal = kParameterSignals + plan.trackedCount;
    if (signal >= kSignalCount)
        std::abort(); // the tables read more parameters than a signal set holds
    plan.parameterSignal[p] = int8_t(signal);
    plan.trackedParameters[plan.trackedCount++] = uint8_t(p);
}

// Gives every parameter a rule reads a signal of its own.
void trackParameters(SetupPlan& plan, const SetupRule* rules, int count)
{
    // Only Value and Smoothed nodes name parameters; other node kinds map to fixed signals in
    // signalsOf.
    for (int r = 0; r < count; ++r) {
        const SetupExpression& e = rules[r].value;
        for (int i = 0; i < e.count; ++i) {
            const SetupNode& n = e.nodes[i];
            if (n.op == SetupOp::Value || n.op == SetupOp::Smoothed)
                trackParameter(plan, n.index);
        }
    }
}

// Fills ruleReads[r] with what rule r reads and ors each into reads. reads is never cleared here,
// which lets a part player gather its common, own and before-tick rules into one union.
void planRules(const SetupPlan& plan, const SetupRule* rules, int count, int part, SignalSet* ruleReads,
               SignalSet& reads)
{
    // The ruleReads arrays hold kMaxRulesPerVoice (20) sets; the fifteen-rule tom tables fit.
    if (count > kMaxRulesPerVoice)
        std::abort(); // a voice has more rules than the plan holds
    for (int r = 0; r < count; ++r) {
        ruleReads[r] = signalsOf(rules[r].value, plan, part);
        reads |= ruleReads[r];
    }
}

SetupPlan buildPlan()
{
    SetupPlan plan;
    // -1 must be in place before any tracking, since trackParameter treats any value of 0 or more
    // as already assigned.
    for (int8_t& s : plan.parameterSignal)
        s = -1;
    // Tracking order fixes the signal numbers: voice entries in table order, then part players,
    // the filter, the master tune and the 909 layers.
    for (int i = 0; i < kVoiceEntryCount; ++i)
        trackParameters(plan, kVoiceEntries[i].rules, kVoiceEntries[i].ruleCount);
    const PartPlayerRules& players = kPartPlayerRules;
    trackParameters(plan, players.common, players.commonCount);
    for (int k = 0; k < kPartCount; ++k)
        trackParameters(plan, players.ofPart[k], players.ofPartCount[k]);
    trackParameters(plan, players.beforeTick, players.beforeTickCount);
    // Both filter entries share one rule array, so the first stands for both.
    trackParameters(plan, kFilterEffectRules[0].rules, kFilterEffectRules[0].ruleCount);
    // The 909 layer set-up reads the tune as the master tune's smoothed value.
    trackParameter(plan, kMasterTune);
    // The master tune was tracked just above, so when a layer rule reads the tune, the lookup of
    // the master tune's signal always finds one.
    for (int i = 0; i < kLayerSetup909StepCount; ++i)
        for (int v = 0; v < kLayerSetup909[i].voiceCount; ++v)
            trackParameters(plan, kLayerSetup909[i].voices[v].rules, kLayerSetup909[i].voices[v].ruleCount);
    for (int p = 0; p < kEngineParameterCount; ++p)
        if (plan.parameterSignal[p] >= 0 || kSmoothing.bitOf[p] != 0)
            plan.watched[plan.watchedCount++] = uint8_t(p);

    // Entry i is bit i of the 64-bit masks, and entries holds 64, so more entries cannot be
    // represented.
    if (kVoiceEntryCount > int(sizeof plan.entries / sizeof plan.entries[0]))
        std::abort();
    for (int i = 0; i < kVoiceEntryCount; ++i) {
        const VoiceEntry& e = kVoiceEntries[i];
        SetupPlan::Entry& p = plan.entries[i];
        planRules(plan, e.rules, e.ruleCount, e.part, p.ruleReads, p.reads);
        // Each test keeps the last matching rule, so if two rules call setPitch, the later index
        // wins.
        for (int r = 0; r < e.ruleCount; ++r) {
            if (callsSetter<&PCMPlayer::setLatchPitch>(e.rules[r]))
                p.latchRule = int8_t(r);
            if (callsSetter<&PCMPlayer::setPitch>(e.rules[r]))
                p.pitchRule = int8_t(r);
            if (callsSetter<&Perc808::setType>(e.rules[r]))
                p.typeRule = int8_t(r);
        }
        // For example, entry 10 (the 808 bass drum) is bit 1 << 10 = 1024.
        const uint64_t bit = uint64_t(1) << i;
        // Only players and 808 toms ask their rest check with rule arguments; for other rest
        // kinds, a latch, pitch or type rule found above adds nothing.
        for (int rule : {p.latchRule, p.pitchRule, p.typeRule})
            if (rule >= 0 && (e.rest == RestCheck::Player || e.rest == RestCheck::Tom)) {
                p.argumentReads |= p.ruleReads[rule];
                plan.anyArgumentReads |= p.ruleReads[rule];
                plan.argumentEntries |= bit;
            }
        if (e.countsAtRest)
            plan.countsAtRestEntries |= bit;
        // models is the improved-model set: 1 the 606, 2 the 808, 4 the 909, so 5 means improved
        // 606 and 909 without the 808. The set-up bit is recorded only where the entry's ticked
        // condition also holds.
        for (int models = 0; models < 8; ++models) {
            const bool with606 = models & 1, with808 = models & 2, with909 = models & 4;
            if (holds(e.ticked, with606, with808, with909)) {
                plan.tickedEntries[models] |= bit;
                if (holds(e.setUp, with606, with808, with909))
                    plan.setUpEntries[models] |= bit;
            }
        }
    }
    // The filter rules read only parameters, so the part passed has no effect.
    planRules(plan, kFilterEffectRules[0].rules, kFilterEffectRules[0].ruleCount, 0, plan.filterEffect.ruleReads,
              plan.filterEffect.reads);

    // k is passed as the part, so OwnPlayerLevel in the common rules resolves to
    // kPlayerLevelSignals + k, for example 13 for k = 2.
    for (int k = 0; k < kPartCount; ++k) {
        SetupPlan::PartPlayer& p = plan.partPlayers[k];
        planRules(plan, players.common, players.commonCount, k, p.commonReads, p.reads);
        planRules(plan, players.ofPart[k], players.ofPartCount[k], k, p.ownReads, p.reads);
        planRules(plan, players.beforeTick, players.beforeTickCount, k, p.beforeTickReads, p.reads);
        // The latch comes from the common rules, the pitch the player is
        // asked with from its part's own rules (they set it last).
        for (int r = 0; r < players.commonCount; ++r)
            if (callsSetter<&PCMPlayer::setLatchPitch>(players.common[r]))
                p.latchRule = int8_t(r);
        // With the tables as given, latchRule is 7 (the last common rule) and pitchRule is 0 for
        // every part.
        for (int r = 0; r < players.ofPartCount[k]; ++r)
            if (callsSetter<&PCMPlayer::setPitch>(players.ofPart[k][r]))
                p.pitchRule = int8_t(r);
        if (p.latchRule < 0 || p.pitchRule < 0)
            std::abort(); // every part's player is asked with its latch and pitch
        // Plain assignment starts the argument set from the latch rule's reads before the pitch
        // rule's reads are added.
        p.argumentReads = p.commonReads[p.latchRule];
        p.argumentReads |= p.ownReads[p.pitchRule];
        plan.anyPartArgumentReads |= p.argumentReads;
    }
    // layerRule runs across all steps and voices, so layerRuleReads is one flat list in table
    // order.
    int layerRule = 0;
    for (int i = 0; i < kLayerSetup909StepCount; ++i)
        for (int v = 0; v < kLayerSetup909[i].voiceCount; ++v) {
            const VoiceRules& rules = kLayerSetup909[i].voices[v];
            for (int r = 0; r < rules.ruleCount; ++r) {
                if (layerRule >= int(sizeof plan.layerRuleReads / sizeof plan.layerRuleReads[0]))
                    std::abort();
                // Layer rules name parts explicitly through noteGain and po, not through the Own
                // nodes, so part 0 is passed.
                SignalSet reads = signalsOf(rules.rules[r].value, plan, 0);
                // A layer's tune comes from the master tune's smoothed value, so reading it also
                // marks the master tune's parameter signal.
                if (reads.has(kTuneSignal))
                    reads.add(plan.parameterSignal[kMasterTune]);
                plan.layerRuleReads[layerRule++] = reads;
            }
        }
    return plan;
}

} // namespace

SignalSet signalsOf(const SetupExpression& e, const SetupPlan& plan, int part)
{
    SignalSet reads;
    // Duplicates collapse in the set, and Value or Smoothed of an untracked parameter adds
    // nothing. For example, Level index 3 adds 3, PitchOffset index 3 adds 36, and OwnPitchOffset
    // in part 2 adds 35.
    for (int i = 0; i < e.count; ++i) {
        const SetupNode& n = e.nodes[i];
        switch (n.op) {
        case SetupOp::Value:
        case SetupOp::Smoothed:
            if (plan.parameterSignal[n.index] >= 0)
                reads.add(plan.parameterSignal[n.index]);
            break;
        case SetupOp::Level: reads.add(kLevelSignals + n.index); break;
        case SetupOp::PlayerLevel: reads.add(kPlayerLevelSignals + n.index); break;
        case SetupOp::NoteGain: reads.add(kNoteGainSignals + n.index); break;
        case SetupOp::PitchOffset: reads.add(kPitchOffsetSignals + n.index); break;
        case SetupOp::OwnPlayerLevel: reads.add(kPlayerLevelSignals + part); break;
        case SetupOp::OwnPitchOffset: reads.add(kPitchOffsetSignals + part); break;
        case SetupOp::Accent1: reads.add(kAccent1Signal); break;
        case SetupOp::Accent2: reads.add(kAccent2Signal); break;
        case SetupOp::Accent3: reads.add(kAccent3Signal); break;
        case SetupOp::Tune: reads.add(kTuneSignal); break;
        case SetupOp::Metal: reads.add(kMetalSignal); break;
        case SetupOp::Latch: reads.add(kLatchSignal); break;
        // Constants and other node kinds read no input.
        default: break;
        }
    }
    return reads;
}

const SetupPlan& setupPlan()
{
    // A function-local static is initialised on the first call, exactly once even with concurrent
    // callers; later calls return the same plan.
    static const SetupPlan plan = buildPlan();
    return plan;
}

} // namespace kqv
