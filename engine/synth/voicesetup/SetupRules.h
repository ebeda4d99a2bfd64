#pragma once
// The shape of the voice setup tables: a rule is one setter call of one
// voice with the expression of its value; a voice entry names a voice or
// player, the part it sounds in, when it is set up and ticked, and its rules.
// VoiceSetupTables.cpp holds the tables themselves.

#include "dsp/Generator.h"
#include "synth/voicesetup/SetupExpression.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kqv {

class PCMPlayer;

// The voices and players that the tables address by name; the engine maps
// each to its object (Synth808::voiceAt).
enum class VoiceSlot : uint8_t {
    // 606 voices and their sample layers.
    bd606, sd606, lowPerc606, highPerc606, cymbal606, openHat606, closedHat606,
    cymbalLayer606, openHatLayer606, closedHatLayer606,
    // 808 voices and their sample layers.
    bassDrum808, snare808, lowPerc808, midPerc808, highPerc808, rimshot808, claves808, maracas808, cowBell808,
    clapLayer808, cymbalLayer808, openHatLayer808, closedHatLayer808,
    clap808, cymbal808, openHihat808, closedHihat808,
    // 909 voices, factory players and sample layers.
    bassDrum909, bdPlayer909, bdSecondPlayer909, sdPlayer909, sdSecondPlayer909, snareNoise909,
    snareNoiseSpare909, ltPlayer909, mtPlayer909, htPlayer909, rsPlayer909, cpPlayer909, clap909,
    cbPlayer909, cyPlayer909, ohPlayer909, chPlayer909,
    bdLayer909, sdLayer909, ltLayer909, mtLayer909, htLayer909, rsLayer909, cpLayer909, cbLayer909,
    cyLayer909, ohLayer909, chLayer909,
    // The filter effect, one per channel.
    filterLeft, filterRight,
    count
};

// A setter as the tables call it: the voice, the rule's value and its second
// constant (used by setters that take two values).
using SetterCall = void (*)(Generator& voice, float value, float second);
// Whether a voice is of the class a setter belongs to.
using VoiceCheck = bool (*)(const Generator* voice);

template <class C>
bool isVoiceOf(const Generator* voice)
{
    return dynamic_cast<const C*>(voice) != nullptr;
}

// Calls a member setter with a float value, converted to the setter's own
// argument type (float, double, int, bool) or ignored by setters without one.
template <auto Setter>
struct SetterOf;
template <class C, void (C::*F)(float)>
struct SetterOf<F> {
    using Class = C;
    static void call(Generator& g, float x, float) { (static_cast<C&>(g).*F)(x); }
};
template <class C, void (C::*F)(double)>
struct SetterOf<F> {
    using Class = C;
    static void call(Generator& g, float x, float) { (static_cast<C&>(g).*F)(double(x)); }
};
template <class C, void (C::*F)(int)>
struct SetterOf<F> {
    using Class = C;
    static void call(Generator& g, float x, float) { (static_cast<C&>(g).*F)(int(x)); }
};
template <class C, void (C::*F)(bool)>
struct SetterOf<F> {
    using Class = C;
    static void call(Generator& g, float x, float) { (static_cast<C&>(g).*F)(x != 0.0f); }
};
template <class C, void (C::*F)(float, float)>
struct SetterOf<F> {
    using Class = C;
    static void call(Generator& g, float x, float y) { (static_cast<C&>(g).*F)(x, y); }
};
template <class C, void (C::*F)()>
struct SetterOf<F> {
    using Class = C;
    static void call(Generator& g, float, float) { (static_cast<C&>(g).*F)(); }
};

struct SetupRule {
    SetterCall set = nullptr;
    SetupExpression value;
    float second = 0.0f;
    VoiceCheck accepts = nullptr;
};

// rule<&Bd606::setTune>(v(39)): the setter receives v(39).
template <auto Setter>
constexpr SetupRule rule(const SetupExpression& value)
{
    using S = SetterOf<Setter>;
    return {&S::call, value, 0.0f, &isVoiceOf<typename S::Class>};
}

// rule<&PCMPlayer::setPairGains>(0.4875f, 0.75f): a setter of two constants.
template <auto Setter>
constexpr SetupRule rule(float first, float second)
{
    using S = SetterOf<Setter>;
    return {&S::call, SetupExpression(first), second, &isVoiceOf<typename S::Class>};
}

// rule<&PCMPlayer::clearHighBoost>(): a setter without a value.
template <auto Setter>
constexpr SetupRule rule()
{
    using S = SetterOf<Setter>;
    return {&S::call, SetupExpression(0.0f), 0.0f, &isVoiceOf<typename S::Class>};
}

// When a voice is set up or ticked, by the improved models' switches.
enum class When : uint8_t { Always, Never, With606, Without606, With808, Without808, With909, Without909 };

constexpr bool holds(When w, bool improved606, bool improved808, bool improved909)
{
    switch (w) {
    case When::Always: return true;
    case When::Never: return false;
    case When::With606: return improved606;
    case When::Without606: return !improved606;
    case When::With808: return improved808;
    case When::Without808: return !improved808;
    case When::With909: return improved909;
    case When::Without909: return !improved909;
    }
    return false;
}

// How the engine tells that a ticked voice is at rest (its next tick would
// add nothing and change nothing a later tick reads).
enum class RestCheck : uint8_t {
    Never,  // always sounds (noise driven)
    Voice,  // the voice's isAtRest()
    Tom,    // isAtRest() and already of the type its rules set
    Player, // PCMPlayer::isAtRestWith the latch and pitch its rules set
};

using TickCall = void (*)(Generator& voice, float* pair);
using AtRestCall = bool (*)(const Generator& voice);

struct VoiceEntry {
    VoiceSlot voice = VoiceSlot::count;
    int8_t part = 0; // 0..10: the part accumulator the tick adds into
    When setUp = When::Always;
    When ticked = When::Always;
    RestCheck rest = RestCheck::Never;
    bool countsAtRest = false; // a skipped tick still counts the sample
    TickCall tick = nullptr;
    TickCall tickAtRest = nullptr;
    AtRestCall atRest = nullptr;
    const SetupRule* rules = nullptr;
    uint8_t ruleCount = 0;
};

// One group of rules for one voice, outside the per-sample entries (the
// filter effect, the once-per-call 909 layers).
struct VoiceRules {
    VoiceSlot voice = VoiceSlot::count;
    const SetupRule* rules = nullptr;
    uint8_t ruleCount = 0;
};

template <size_t N>
constexpr VoiceRules rulesOf(VoiceSlot voice, const SetupRule (&rules)[N])
{
    return {voice, rules, uint8_t(N)};
}

template <size_t N>
constexpr VoiceRules rulesOf(VoiceSlot voice, const std::array<SetupRule, N>& rules)
{
    return {voice, rules.data(), uint8_t(N)};
}

// The per-sample part players (Synth808::activePlayers): rules for every
// part's player (with ownPlayerLevel and ownPitchOffset), the rules of each
// part, and the rules applied just before the tick.
struct PartPlayerRules {
    const SetupRule* common = nullptr;
    uint8_t commonCount = 0;
    const SetupRule* ofPart[kPartCount] = {};
    uint8_t ofPartCount[kPartCount] = {};
    const SetupRule* beforeTick = nullptr;
    uint8_t beforeTickCount = 0;
};

// A step of the once-per-call 909 layer setup: advance the smoothing of the
// listed parameters (one step each), then apply the voices' rules. With the
// master tune among them, tune is 2 s(142) - 1 from then on.
struct LayerSetupStep {
    const int* advanced = nullptr;
    uint8_t advancedCount = 0;
    const VoiceRules* voices = nullptr;
    uint8_t voiceCount = 0;
};

// The tables (VoiceSetupTables.cpp).
// Per-sample voices in tick order, the 606 group, the 808 group, the 909
// group (plain and improved); the part players follow them.
extern const VoiceEntry kVoiceEntries[];
extern const int kVoiceEntryCount;
extern const PartPlayerRules kPartPlayerRules;
// The filter effect's controls, for each of its two instances.
extern const VoiceRules kFilterEffectRules[2];
// The 909 sample layers, once per render call while the improved 909 is on.
extern const LayerSetupStep kLayerSetup909[];
extern const int kLayerSetup909StepCount;

} // namespace kqv
