#pragma once
// Change tracking for the voice setup: every input a setup expression reads
// (a parameter, a part's level, the accent, the tune...) is a signal; the
// engine raises a signal when its input changes, and a rule is applied again
// only when one of the signals it reads was raised since the last sample.
// Derived once from the tables: which signals each rule reads.

#include "synth/voicesetup/SetupRules.h"

#include <cstdint>

namespace kqv {

// A set of up to 128 signals.
struct SignalSet {
    uint64_t bits[2] = {0, 0};

    void add(int signal) { bits[signal >> 6] |= uint64_t(1) << (signal & 63); }
    bool has(int signal) const { return (bits[signal >> 6] >> (signal & 63)) & 1; }
    bool meets(const SignalSet& other) const
    {
        return ((bits[0] & other.bits[0]) | (bits[1] & other.bits[1])) != 0;
    }
    bool any() const { return (bits[0] | bits[1]) != 0; }
    void clear() { bits[0] = bits[1] = 0; }
    SignalSet& operator|=(const SignalSet& other)
    {
        bits[0] |= other.bits[0];
        bits[1] |= other.bits[1];
        return *this;
    }
};

// Signal numbers. Parameters that the rules read (by value or smoothed) get
// one signal each from kParameterSignals on; others have none.
enum : int {
    kLevelSignals = 0,                            // level(k), 11
    kPlayerLevelSignals = kLevelSignals + 11,     // the level after its second step, 11
    kNoteGainSignals = kPlayerLevelSignals + 11,  // noteGain[k], 11
    kPitchOffsetSignals = kNoteGainSignals + 11,  // pitchOffset[k], 11
    kAccent1Signal = kPitchOffsetSignals + 11,
    kAccent2Signal,
    kAccent3Signal,
    kTuneSignal,
    kMetalSignal,
    kLatchSignal,
    kParameterSignals,
    kSignalCount = 128
};

constexpr int kMaxRulesPerVoice = 20;

// What the engine knows of the tables beyond the tables themselves.
struct SetupPlan {
    // The signal of each parameter; -1 for parameters no rule reads.
    int8_t parameterSignal[256];
    // The parameters that have a signal, in order.
    uint8_t trackedParameters[kSignalCount];
    int trackedCount = 0;
    // The parameters whose value or smoothed value the engine watches for
    // changes from outside: those with a signal and every smoothed one.
    uint8_t watched[kSignalCount + 64];
    int watchedCount = 0;
    // What each rule of the 909 layer set-up reads, in table order.
    SignalSet layerRuleReads[256];

    struct Entry {
        SignalSet reads;                       // every signal its rules read
        SignalSet argumentReads;               // what its latch, pitch and type rules read
        SignalSet ruleReads[kMaxRulesPerVoice];
        int8_t latchRule = -1; // the rule that sets the latch (players), -1: none
        int8_t pitchRule = -1; // the last rule that sets the pitch (players), -1: none
        int8_t typeRule = -1;  // the rule that sets the type (808 toms)
    };
    Entry entries[64];
    // Entries (one bit each) ticked, and set up, under each set of improved
    // models (index: 1 the 606, 2 the 808, 4 the 909); the entries whose
    // skipped tick still counts the sample; those whose rest check asks
    // with arguments from their rules.
    uint64_t tickedEntries[8] = {};
    uint64_t setUpEntries[8] = {};
    uint64_t countsAtRestEntries = 0;
    uint64_t argumentEntries = 0;
    SignalSet anyArgumentReads; // what any entry's arguments read
    Entry filterEffect;
    // Part players, per part: the common rules, the part's own rules and the
    // rules before the tick; the part's latch and pitch rules (common rule
    // index, part rule index).
    struct PartPlayer {
        SignalSet reads;
        SignalSet argumentReads; // what its latch and pitch rules read
        SignalSet commonReads[kMaxRulesPerVoice];
        SignalSet ownReads[kMaxRulesPerVoice];
        SignalSet beforeTickReads[kMaxRulesPerVoice];
        int8_t latchRule = -1;
        int8_t pitchRule = -1;
    };
    PartPlayer partPlayers[kPartCount];
    SignalSet anyPartArgumentReads;

    int signalOfParameter(int p) const { return (p >= 0 && p < 256) ? parameterSignal[p] : -1; }
};

// Built on first use (from the engine's constructor).
const SetupPlan& setupPlan();

// The signals an expression reads; `part` is the part of OwnPlayerLevel and
// OwnPitchOffset.
SignalSet signalsOf(const SetupExpression& e, const SetupPlan& plan, int part);

// Whether a rule calls the given setter (compares the rule's call).
template <auto Setter>
bool callsSetter(const SetupRule& r)
{
    return r.set == &SetterOf<Setter>::call;
}

} // namespace kqv
