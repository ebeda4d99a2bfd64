// Which engine parameters reach which voice input, with which scaling,
// smoothing and constants, for every voice and player of every model, and
// which voices are ticked into which part. Each table lists its voice's
// setters in the order they are called, each with the expression of its
// value in this notation:
//
//   v(p)        current value of engine parameter p
//   s(p)        smoothed value of parameter p (after this sample's step)
//   level(P)    s(level parameter of part P) x noteGain[P]
//   A1, A2, A3  the accent's smoothed value after its first, second and
//               third smoothing step of the sample
//   tune        2 s(142) - 1, the master tune in octaves
//   po(P)       pitchOffset[P], from note input in pitch mode
//   metal       the 606 metallic source's output of this sample
//   latch       1 when the sample players latch their pitch at the hit
//
// The smoothed parameters are 6 to 12, 14, 16, 18 to 20, 22, 24 to 27, 41 to
// 44 and 92 to 94; everything else is read unsmoothed.

#include "synth/voicesetup/SetupRules.h"

#include "params/EngineParameter.h"
#include "voices/808/BassDrum808.h"
#include "voices/909/BassDrum909.h"
#include "voices/606/Bd606.h"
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
#include "voices/808/Snare808.h"

#include <array>
#include <iterator>
#include <type_traits>

namespace kqv {
namespace {

using namespace notation;
using P = PCMPlayer;
using S = VoiceSlot;

// Casts the generic voice back to V and ticks it. One instantiation per class gives every entry a
// function pointer with a shared signature, so the object in the entry's slot must really be a V.
template <class V>
void tickVoice(Generator& voice, float* pair)
{
    static_cast<V&>(voice).tick(pair);
}

// The rest query for entries whose rest check is Voice or Tom; it relies on the same cast as
// tickVoice.
template <class V>
bool voiceAtRest(const Generator& voice)
{
    return static_cast<const V&>(voice).isAtRest();
}

// Installed as tickAtRest only for the 808 cymbal. It ignores the sample pair and runs the
// cymbal's at-rest tick, so a skipped sample is still counted; the plan marks such entries in
// countsAtRestEntries.
void countCymbalSample(Generator& voice, float*)
{
    static_cast<Cymbal808&>(voice).tickAtRest();
}

// A voice of class V in part `part`, set up and ticked as `setUp` and
// `ticked` allow, with its rules.
template <class V>
constexpr VoiceEntry entry(S voice, PartId part, When setUp, When ticked, const SetupRule* rules, size_t count)
{
    // The rest check, rest query and at-rest tick are chosen from V at compile time, so all
    // entries of one class get the same ones.
    VoiceEntry e;
    e.voice = voice;
    // The stored part is one below the PartId passed. buildPlan hands this stored value to
    // signalsOf, so Own nodes resolve against it.
    e.part = int8_t(part - 1);
    e.setUp = setUp;
    e.ticked = ticked;
    e.tick = &tickVoice<V>;
    e.rules = rules;
    // Stored in 8 bits; buildPlan separately aborts above kMaxRulesPerVoice rules per entry.
    e.ruleCount = uint8_t(count);
    // Players get the Player check, which buildPlan feeds with the reads of their latch and pitch
    // rules. Noise909 gets Never and no atRest function.
    if constexpr (std::is_same_v<V, PCMPlayer>) {
        e.rest = RestCheck::Player;
    } else if constexpr (std::is_same_v<V, Noise909>) {
        e.rest = RestCheck::Never;
    } else {
        // 808 toms use the Tom check, whose type rule buildPlan also counts among argument reads;
        // every other class answers through its own isAtRest.
        e.rest = std::is_same_v<V, Perc808> ? RestCheck::Tom : RestCheck::Voice;
        e.atRest = &voiceAtRest<V>;
    }
    // Only the 808 cymbal keeps counting samples while at rest.
    if constexpr (std::is_same_v<V, Cymbal808>) {
        e.countsAtRest = true;
        e.tickAtRest = &countCymbalSample;
    }
    return e;
}

// The rule count comes from the array bound, so adding a rule to a table needs no count edit.
template <class V, size_t N>
constexpr VoiceEntry entry(S voice, PartId part, When setUp, When ticked, const SetupRule (&rules)[N])
{
    return entry<V>(voice, part, setUp, ticked, rules, N);
}

// The overload for the generated std::array tables: the 808 percussion, 909 tom players and tom
// layers.
template <class V, size_t N>
constexpr VoiceEntry entry(S voice, PartId part, When setUp, When ticked, const std::array<SetupRule, N>& rules)
{
    return entry<V>(voice, part, setUp, ticked, rules.data(), N);
}

// A voice that is ticked but has no per-sample setters.
template <class V>
constexpr VoiceEntry ticked(S voice, PartId part, When when)
{
    // rules is null and count 0, so buildPlan's loops over rules do nothing for these entries, and
    // setUp is Never.
    return entry<V>(voice, part, When::Never, when, nullptr, 0);
}

// ---- 606 voices (always) ----

constexpr SetupRule kBd606[] = {
    rule<&Bd606::setLevel>(level(BD)),
    rule<&Bd606::setTune>(v(39)),
    rule<&Bd606::setClickLevel>(s(7)),
    rule<&Bd606::setDecay>(s(8)),
    rule<&Bd606::setAccent>(A1),
};
// A3 is the accent after its third smoothing step, while the 606 bass drum reads A1; signalsOf
// gives the two different signals.
constexpr SetupRule kSd606[] = {
    rule<&Sd606::setLevel>(level(SD)),
    rule<&Sd606::setAccent>(A3),
    rule<&Sd606::setTune>(v(40)),
    rule<&Sd606::setDecay>(s(10)), // the SD tone control
    rule<&Sd606::setSnappy>(s(11)),
};
// Constant setters such as setType read no signal, so their rule reads are empty.
constexpr SetupRule kLowPerc606[] = {
    rule<&Perc606::setLevel>(level(LT)),
    rule<&Perc606::setAccent>(A3),
    rule<&Perc606::setDecay>(s(41)),
    rule<&Perc606::setType>(0.0f),
    rule<&Perc606::setTune>(v(13)),
};
// The same setters as the low table but with setType last; rules are called in table order.
constexpr SetupRule kHighPerc606[] = {
    rule<&Perc606::setLevel>(level(HT)),
    rule<&Perc606::setAccent>(A3),
    rule<&Perc606::setDecay>(s(43)),
    rule<&Perc606::setTune>(v(17)),
    rule<&Perc606::setType>(1.0f),
};
// The three 606 metal voices differ in part, decay parameter and type (2, 1, 0). Each takes the
// shared metal source as input, so each reads kMetalSignal.
constexpr SetupRule kClosedHat606[] = {
    rule<&Cy606::setLevel>(level(CH)),
    rule<&Cy606::setAccent>(A3),
    rule<&Cy606::setDecay>(s(44)),
    rule<&Cy606::setType>(2.0f),
    rule<&Cy606::setInput>(metal),
};
constexpr SetupRule kOpenHat606[] = {
    rule<&Cy606::setLevel>(level(OH)),
    rule<&Cy606::setAccent>(A3),
    rule<&Cy606::setDecay>(s(26)),
    rule<&Cy606::setType>(1.0f),
    rule<&Cy606::setInput>(metal),
};
// The tone is inverted: v(23) = 0.25 gives 0.75.
constexpr SetupRule kCymbal606[] = {
    rule<&Cy606::setLevel>(level(CY)),
    rule<&Cy606::setAccent>(A3),
    rule<&Cy606::setDecay>(s(24)),
    rule<&Cy606::setTone>(1.0f - v(23)),
    rule<&Cy606::setType>(0.0f),
    rule<&Cy606::setInput>(metal),
};

// ---- 606 sample layers (with the improved 606) ----

constexpr SetupRule kCymbalLayer606[] = {
    rule<&P::setLevel>(level(CY)),
    rule<&P::setPitch>((2.0f * v(23) - 1.0f) * 0.5f),
    rule<&P::setRelease>(s(24)),
    rule<&P::setLatchPitch>(latch),
    rule<&P::setAccent>(A1),
    rule<&P::setActiveSample>(0.0f),
};
// Pitch (2 v(81) - 1) x 0.5 maps v(81) of 0, 0.5 and 1 to -0.5, 0 and 0.5. setLatchPitch(0.0f)
// still matches by setter, so buildPlan records it as the latch rule, with empty reads.
constexpr SetupRule kOpenHatLayer606[] = {
    rule<&P::setLevel>(level(OH)),
    rule<&P::setAccent>(A1),
    rule<&P::setPitch>((2.0f * v(81) - 1.0f) * 0.5f),
    rule<&P::setRelease>(s(26)),
    rule<&P::setLatchPitch>(0.0f),
};
// Same mapping as the open-hat layer, from parameter 82.
constexpr SetupRule kClosedHatLayer606[] = {
    rule<&P::setLevel>(level(CH)),
    rule<&P::setAccent>(A1),
    rule<&P::setPitch>((2.0f * v(82) - 1.0f) * 0.5f),
    rule<&P::setRelease>(s(44)),
    rule<&P::setLatchPitch>(0.0f),
};

// ---- 808 voices (always) ----

constexpr SetupRule kBassDrum808[] = {
    rule<&BassDrum808::setLevel>(level(BD)),
    rule<&BassDrum808::setTune>(v(39) + po(BD)),
    rule<&BassDrum808::setTone>(s(7)),
    rule<&BassDrum808::setDecay>(s(8)),
    rule<&BassDrum808::setAccent>(A1),
};
// Snappy is scaled by 10, so s(11) = 0.3 gives 3.
constexpr SetupRule kSnare808[] = {
    rule<&Snare808::setLevel>(level(SD)),
    rule<&Snare808::setTone>(v(40)), // the SD tuning control
    rule<&Snare808::setSnappy>(10.0f * s(11)),
    rule<&Snare808::setNoiseDecay>(s(10)), // the SD tone control
    rule<&Snare808::setAccent>(A1),
};
// Toms, or congas when the part's switch is 0.5 or below (the tom's type
// + 1): low, mid and high with tuning 13, 15, 17 and decay 41, 42, 43.
constexpr std::array<SetupRule, 5> perc808(PartId part, int tuning, int decay, int typeSwitch, int tomType)
{
    // setType is rule 4, the typeRule buildPlan records for all three 808 percussion entries.
    return {{
        rule<&Perc808::setLevel>(level(part)),
        rule<&Perc808::setTune>(v(tuning)),
        rule<&Perc808::setDecay>(s(decay)),
        rule<&Perc808::setAccent>(A1),
        rule<&Perc808::setType>(atMost(v(typeSwitch), 0.5f, tomType + 1, tomType)),
    }};
}
// Low: type 0 above the switch threshold, 1 at or below it.
constexpr auto kLowPerc808 = perc808(LT, 13, 41, kLTSwitch, 0);
// Mid: type 2, or 3 at or below the threshold.
constexpr auto kMidPerc808 = perc808(MT, 15, 42, kMTSwitch, 2);
// High: type 4, or 5 at or below the threshold.
constexpr auto kHighPerc808 = perc808(HT, 17, 43, kHTSwitch, 4);
// tune + 0.5 is 0.5 at s(142) = 0.5 (tune 0) and 1.5 at s(142) = 1 (tune 1).
constexpr SetupRule kRimshot808[] = {
    rule<&Rimshot808::setLevel>(level(RS)),
    rule<&Rimshot808::setTune>(tune + 0.5f),
    rule<&Rimshot808::setAccent>(A1),
};
// Claves share the RS part with the rimshot, so both read the same level signals.
constexpr SetupRule kClaves808[] = {
    rule<&Claves808::setLevel>(level(RS)),
    rule<&Claves808::setTune>(tune + 0.5f),
    rule<&Claves808::setDecay>(0.0f),
    rule<&Claves808::setAccent>(A1),
};
// Tone tune x 1.2 + 0.5: s(142) = 0.75 gives tune 0.5 and tone 1.1.
constexpr SetupRule kClap808[] = {
    rule<&Clap808::setLevel>(level(CP)),
    rule<&Clap808::setAccent>(A1),
    rule<&Clap808::setTone>(tune * 1.2f + 0.5f),
    rule<&Clap808::setDecay>(0.5f),
};
// Maracas share the CP part with the 808 clap, and set only level and accent.
constexpr SetupRule kMaracas808[] = {
    rule<&Maracas808::setLevel>(level(CP)),
    rule<&Maracas808::setAccent>(A1),
};
constexpr SetupRule kCowBell808[] = {
    rule<&CowBell808::setLevel>(level(CB)),
    rule<&CowBell808::setTune>(tune + 0.5f),
    rule<&CowBell808::setTone>(v(21)), // the CB tuning control
    rule<&CowBell808::setDecay>(1.0f),
    rule<&CowBell808::setAccent>(A1),
};
// The entry for this class is the only one marked countsAtRest.
constexpr SetupRule kCymbal808[] = {
    rule<&Cymbal808::setLevel>(level(CY)),
    rule<&Cymbal808::setTone>(v(23)),
    rule<&Cymbal808::setDecay>(s(24)),
    rule<&Cymbal808::setMode>(0.0f),
    rule<&Cymbal808::setAccent>(A1),
};
// One class serves both hats, which are told apart by setModel (0 open, 1 closed) and by their
// decay parameter (26, 44).
constexpr SetupRule kOpenHihat808[] = {
    rule<&Hihat808::setLevel>(level(OH)),
    rule<&Hihat808::setDecay>(s(26)),
    rule<&Hihat808::setModel>(0.0f),
    rule<&Hihat808::setAccent>(A1),
};
constexpr SetupRule kClosedHihat808[] = {
    rule<&Hihat808::setLevel>(level(CH)),
    rule<&Hihat808::setDecay>(s(44)),
    rule<&Hihat808::setModel>(1.0f),
    rule<&Hihat808::setAccent>(A1),
};

// ---- 808 sample layers (with the improved 808) ----

constexpr SetupRule kClapLayer808[] = {
    rule<&P::setLevel>(level(CP)),
    rule<&P::setAccent>(A1),
    rule<&P::setPitch>(0.0f),
    rule<&P::setRelease>(1.0f),
};
// Crossfade is v(23) squared: 0.5 gives 0.25. setPairGains takes two constants and reads no
// signal.
constexpr SetupRule kCymbalLayer808[] = {
    rule<&P::setLevel>(level(CY)),
    rule<&P::setPitch>(0.0f),
    rule<&P::setRelease>(s(24)),
    rule<&P::setLatchPitch>(latch),
    rule<&P::setAccent>(A1),
    rule<&P::setActiveSample>(0.0f),
    rule<&P::setSecondSample>(2.0f),
    rule<&P::setDualMode>(1.0f),
    rule<&P::setCrossfade>(v(23) * v(23)),
    rule<&P::setPairGains>(0.4875f, 0.75f),
};
// The only 808 hat layer with setReleaseShort; its pitch mapping matches the 606 hat layers.
constexpr SetupRule kOpenHatLayer808[] = {
    rule<&P::setLevel>(level(OH)),
    rule<&P::setAccent>(A1),
    rule<&P::setPitch>((2.0f * v(81) - 1.0f) * 0.5f),
    rule<&P::setRelease>(s(26)),
    rule<&P::setReleaseShort>(0.001f),
    rule<&P::setLatchPitch>(0.0f),
};
constexpr SetupRule kClosedHatLayer808[] = {
    rule<&P::setLevel>(level(CH)),
    rule<&P::setAccent>(A1),
    rule<&P::setPitch>((2.0f * v(82) - 1.0f) * 0.5f),
    rule<&P::setRelease>(s(44)),
    rule<&P::setLatchPitch>(0.0f),
};

// ---- 909 voices and factory players (without the improved 909) ----

constexpr SetupExpression kSd909Tuning = 0.48f * v(40) + 0.2f;

// The level is 1.5 x level(BD). Click (0.7 s(7) + 0.3)^2 runs from 0.09 at s(7) = 0 to 1 at s(7) =
// 1, and the pitch is the master tune alone.
constexpr SetupRule kBassDrum909[] = {
    rule<&BassDrum909::setLevel>(level(BD) * 1.5f),
    rule<&BassDrum909::setAccent>(A2),
    rule<&BassDrum909::setDecay>(s(8)),
    rule<&BassDrum909::setClickLevel>((0.7f * s(7) + 0.3f) * (0.7f * s(7) + 0.3f)),
    rule<&BassDrum909::setSweep>(0.8f * v(39)),
    rule<&BassDrum909::setPitch>(tune),
};
// Two players that are set up but never ticked.
constexpr SetupRule kBdPlayer909[] = {
    rule<&P::setLevel>(level(BD) * 0.75f),
};
// At s(7) = 1 the level is 2 x 0.75 = 1.5 x level(BD).
constexpr SetupRule kBdSecondPlayer909[] = {
    rule<&P::setLevel>((0.5f * s(7) + 1.5f) * 0.75f * level(BD)),
};
constexpr SetupRule kSdPlayer909[] = {
    rule<&P::setLevel>(level(SD) * 1.4f),
    rule<&P::setAccent>(A3),
    rule<&P::setLatchPitch>(latch),
    rule<&P::setRelease>(min(1.0f, 1.9f * kSd909Tuning + 0.1f)),
    rule<&P::setPitch>((2.0f * kSd909Tuning - 1.0f) + tune - 0.4f + po(SD)),
    rule<&P::setNoiseAmount>(0.005f),
    rule<&P::setNoiseSmoothing>(0.3f),
    rule<&P::setNoiseDecay>(0.0014f),
    rule<&P::setReleaseShort>(0.0005f),
    rule<&P::setReleaseLong>(0.0f),
    rule<&P::clearHighBoost>(),
    rule<&P::setFlags>(float(P::kFlagHighBoost)), // just before the tick: high boost on
};
// The level is 1.26 x s(11) x level(SD), and release 1 - (1 - s(10))^3 gives 0.875 at s(10) = 0.5.
// Its object is also ticked by a With909 entry.
constexpr SetupRule kSdSecondPlayer909[] = {
    rule<&P::setLevel>(0.84f * s(11) * level(SD) * 1.5f),
    rule<&P::setAccent>(A3),
    rule<&P::setRelease>(1.0f - (1.0f - s(10)) * (1.0f - s(10)) * (1.0f - s(10))),
    rule<&P::setPitch>(0.0f),
    rule<&P::clearHighBoost>(),
    rule<&P::setReleaseShort>(0.002f),
    rule<&P::setReleaseLong>(0.0f),
    rule<&P::setLatchPitch>(latch),
};
// setHitLevel reads noteGain(SD) alone, so it reads SD's note-gain signal but not its level
// parameter. Snappy is 2 s(11), twice the spare source's.
constexpr SetupRule kSnareNoise909[] = {
    rule<&Noise909::setLevel>(1.96f * v(9)),
    rule<&Noise909::setHitLevel>(noteGain(SD)),
    rule<&Noise909::setSnappy>(2.0f * s(11)),
    rule<&Noise909::setTone>(1.0f - (1.0f - s(10)) * (1.0f - s(10)) * (1.0f - s(10))),
    rule<&Noise909::setAccent>(A2),
    rule<&Noise909::setOutputGains>(1.0f, 1.0f),
};
// The second noise source: set up, never ticked.
constexpr SetupRule kSnareNoiseSpare909[] = {
    rule<&Noise909::setLevel>(1.96f * v(9)),
    rule<&Noise909::setHitLevel>(noteGain(SD)),
    rule<&Noise909::setSnappy>(s(11)),
    rule<&Noise909::setTone>(1.0f - (1.0f - s(10)) * (1.0f - s(10)) * (1.0f - s(10))),
    rule<&Noise909::setAccent>(A2),
    rule<&Noise909::setOutputGains>(1.0f, 1.0f),
};
// The toms: level x 1.2, 1, 1.2; tuning 13, 15, 17; decay 41, 42, 43; pan
// 0.35, 0.5, 0.65.
constexpr std::array<SetupRule, 15> tomPlayer909(PartId part, float gain, int tuning, int decay, float pan)
{
    // At v(tuning) = 0.3, pitch is -0.6 + tune and release is 0.67 x s(decay). Pitch is rule 3 and
    // latch is rule 14 of fifteen.
    return {{
        rule<&P::setLevel>(level(part) * gain),
        rule<&P::setAccent>(A3),
        rule<&P::setRelease>(min(1.0f, 1.9f * v(tuning) + 0.1f) * s(decay)),
        rule<&P::setPitch>((v(tuning) - 0.5f) + tune - 0.4f),
        rule<&P::setPan>(pan),
        rule<&P::setNoiseAmount>(1.8f),
        rule<&P::setNoiseSmoothing>(0.02f),
        rule<&P::setNoiseDecay>(0.0014f),
        rule<&P::setReleaseShort>(0.0002f),
        rule<&P::setReleaseLong>(0.0f),
        rule<&P::setFlags>(float(P::kFlagVelocityDecay)),
        rule<&P::setPitchEnvDepth>(0.01f),
        rule<&P::setPitchDecay>(1.0f),
        rule<&P::setPitchAccent>(A3),
        rule<&P::setLatchPitch>(latch),
    }};
}
constexpr auto kLtPlayer909 = tomPlayer909(LT, 1.2f, 13, 41, 0.35f);
constexpr auto kMtPlayer909 = tomPlayer909(MT, 1.0f, 15, 42, 0.5f);
constexpr auto kHtPlayer909 = tomPlayer909(HT, 1.2f, 17, 43, 0.65f);
// Scaling the accent to 0.2 x A3 still reads kAccent3Signal.
constexpr SetupRule kRsPlayer909[] = {
    rule<&P::setLevel>(level(RS) * 1.4f),
    rule<&P::setAccent>(0.2f * A3),
    rule<&P::setRelease>(1.0f),
    rule<&P::setPitch>(tune),
    rule<&P::setLatchPitch>(latch),
};
// The 909 clap is heard from clap909; its player plays at level 0.
constexpr SetupRule kCpPlayer909[] = {
    rule<&P::setLevel>(0.0f),
    rule<&P::setAccent>(A3),
    rule<&P::setRelease>(1.0f),
    rule<&P::setPitch>(tune),
    rule<&P::setNoiseAmount>(0.05f),
    rule<&P::setNoiseSmoothing>(0.3f),
    rule<&P::setNoiseDecay>(0.014f),
    rule<&P::setLatchPitch>(latch),
};
// Ticked under the same condition as the CP player, which plays at level 0.
constexpr SetupRule kClap909[] = {
    rule<&Clap909::setLevel>(level(CP) * 1.4f),
    rule<&Clap909::setAccent>(A3),
    rule<&Clap909::setTone>(1.0f),
    rule<&Clap909::setAttackRate>(1.0f),
};
// Release (1 - (1 - s(44))^2) x (0.2 s(26) + 0.8) gives 0.75 x 0.8 = 0.6 at s(44) = 0.5 and s(26)
// = 0. The closed-hat player therefore also reads parameter 26's signal.
constexpr SetupRule kChPlayer909[] = {
    rule<&P::setLevel>(level(CH) * 1.2f),
    rule<&P::setAccent>(A3),
    rule<&P::setRelease>((1.0f - (1.0f - s(44)) * (1.0f - s(44))) * (0.2f * s(26) + 0.8f)),
    rule<&P::setPitch>((2.0f * v(82) - 1.0f) + tune),
    rule<&P::setPan>(0.7f),
    rule<&P::setReleaseShort>(0.001f),
    rule<&P::setReleaseLong>(0.0f),
    rule<&P::setLatchPitch>(latch),
};
// Release 1 - (1 - s(26))^2 gives 0.75 at s(26) = 0.5.
constexpr SetupRule kOhPlayer909[] = {
    rule<&P::setLevel>(level(OH) * 0.75f),
    rule<&P::setAccent>(A3),
    rule<&P::setRelease>(1.0f - (1.0f - s(26)) * (1.0f - s(26))),
    rule<&P::setPitch>((2.0f * v(81) - 1.0f) + tune),
    rule<&P::setPan>(0.7f),
    rule<&P::setReleaseShort>(0.0004f),
    rule<&P::setReleaseLong>(0.0f),
    rule<&P::setLatchPitch>(latch),
};
// As v(21) runs from 0 to 1, the pitch spans tune - 1 to tune + 1.
constexpr SetupRule kCbPlayer909[] = {
    rule<&P::setLevel>(level(CB) * 0.55f),
    rule<&P::setAccent>(A3),
    rule<&P::setPitch>((2.0f * v(21) - 1.0f) + tune),
    rule<&P::setPan>(0.55f),
    rule<&P::setRelease>(1.0f),
    rule<&P::setLatchPitch>(latch),
};
// The release follows s(24) directly; pan is 0.4.
constexpr SetupRule kCyPlayer909[] = {
    rule<&P::setLevel>(level(CY) * 0.55f),
    rule<&P::setAccent>(A3),
    rule<&P::setPitch>((2.0f * v(23) - 1.0f) + tune),
    rule<&P::setPan>(0.4f),
    rule<&P::setRelease>(s(24)),
    rule<&P::setLatchPitch>(latch),
};

} // namespace

// ---- Per-sample voices, in the order they are ticked ----
//
// A voice is set up (its rules applied) when `setUp` holds and ticked when
// `ticked` holds; with the rest shortcuts on, only voices that are ticked
// and not at rest are set up. Two entries may name one object under
// opposite conditions (the 909 snare noise and second snare player).

constexpr VoiceEntry kVoiceEntries[] = {
    // 606: BD, SD, LT, HT, then the cymbal and hats: the sample layers with
    // the improved 606, else the synthesized voices fed by the metal source.
    entry<Bd606>(S::bd606, BD, When::Always, When::Always, kBd606),
    entry<Sd606>(S::sd606, SD, When::Always, When::Always, kSd606),
    entry<Perc606>(S::lowPerc606, LT, When::Always, When::Always, kLowPerc606),
    entry<Perc606>(S::highPerc606, HT, When::Always, When::Always, kHighPerc606),
    entry<P>(S::cymbalLayer606, CY, When::With606, When::With606, kCymbalLayer606),
    entry<P>(S::openHatLayer606, OH, When::With606, When::With606, kOpenHatLayer606),
    entry<P>(S::closedHatLayer606, CH, When::With606, When::With606, kClosedHatLayer606),
    entry<Cy606>(S::cymbal606, CY, When::Always, When::Without606, kCymbal606),
    entry<Cy606>(S::openHat606, OH, When::Always, When::Without606, kOpenHat606),
    entry<Cy606>(S::closedHat606, CH, When::Always, When::Without606, kClosedHat606),

    // 808: every voice, then the clap, cymbal and hats: the sample layers
    // with the improved 808, else the synthesized voices.
    entry<BassDrum808>(S::bassDrum808, BD, When::Always, When::Always, kBassDrum808),
    entry<Snare808>(S::snare808, SD, When::Always, When::Always, kSnare808),
    entry<Perc808>(S::lowPerc808, LT, When::Always, When::Always, kLowPerc808),
    entry<Perc808>(S::midPerc808, MT, When::Always, When::Always, kMidPerc808),
    entry<Perc808>(S::highPerc808, HT, When::Always, When::Always, kHighPerc808),
    entry<Rimshot808>(S::rimshot808, RS, When::Always, When::Always, kRimshot808),
    entry<Claves808>(S::claves808, RS, When::Always, When::Always, kClaves808),
    entry<Maracas808>(S::maracas808, CP, When::Always, When::Always, kMaracas808),
    entry<CowBell808>(S::cowBell808, CB, When::Always, When::Always, kCowBell808),
    entry<P>(S::clapLayer808, CP, When::With808, When::With808, kClapLayer808),
    entry<P>(S::cymbalLayer808, CY, When::With808, When::With808, kCymbalLayer808),
    entry<P>(S::openHatLayer808, OH, When::With808, When::With808, kOpenHatLayer808),
    entry<P>(S::closedHatLayer808, CH, When::With808, When::With808, kClosedHatLayer808),
    entry<Clap808>(S::clap808, CP, When::Always, When::Without808, kClap808),
    entry<Cymbal808>(S::cymbal808, CY, When::Always, When::Without808, kCymbal808),
    entry<Hihat808>(S::openHihat808, OH, When::Always, When::Without808, kOpenHihat808),
    entry<Hihat808>(S::closedHihat808, CH, When::Always, When::Without808, kClosedHihat808),

    // 909 without the improved 909: the synthesized bass drum, clap and
    // snare noise and the factory players.
    entry<BassDrum909>(S::bassDrum909, BD, When::Without909, When::Without909, kBassDrum909),
    entry<P>(S::bdPlayer909, BD, When::Without909, When::Never, kBdPlayer909),
    entry<P>(S::bdSecondPlayer909, BD, When::Without909, When::Never, kBdSecondPlayer909),
    entry<P>(S::sdPlayer909, SD, When::Without909, When::Without909, kSdPlayer909),
    entry<P>(S::sdSecondPlayer909, SD, When::Without909, When::Without909, kSdSecondPlayer909),
    entry<Noise909>(S::snareNoise909, SD, When::Without909, When::Without909, kSnareNoise909),
    entry<Noise909>(S::snareNoiseSpare909, SD, When::Without909, When::Never, kSnareNoiseSpare909),
    entry<P>(S::ltPlayer909, LT, When::Without909, When::Without909, kLtPlayer909),
    entry<P>(S::mtPlayer909, MT, When::Without909, When::Without909, kMtPlayer909),
    entry<P>(S::htPlayer909, HT, When::Without909, When::Without909, kHtPlayer909),
    entry<P>(S::rsPlayer909, RS, When::Without909, When::Without909, kRsPlayer909),
    entry<P>(S::cpPlayer909, CP, When::Without909, When::Without909, kCpPlayer909),
    entry<Clap909>(S::clap909, CP, When::Without909, When::Without909, kClap909),
    entry<P>(S::cbPlayer909, CB, When::Without909, When::Without909, kCbPlayer909),
    entry<P>(S::cyPlayer909, CY, When::Without909, When::Without909, kCyPlayer909),
    entry<P>(S::ohPlayer909, OH, When::Without909, When::Without909, kOhPlayer909),
    entry<P>(S::chPlayer909, CH, When::Without909, When::Without909, kChPlayer909),

    // 909 with the improved 909: the sample layers, set up once per render
    // call (kLayerSetup909), with the snare noise and second snare player.
    ticked<P>(S::bdLayer909, BD, When::With909),
    ticked<P>(S::sdLayer909, SD, When::With909),
    ticked<Noise909>(S::snareNoise909, SD, When::With909),
    ticked<P>(S::sdSecondPlayer909, SD, When::With909),
    ticked<P>(S::ltLayer909, LT, When::With909),
    ticked<P>(S::mtLayer909, MT, When::With909),
    ticked<P>(S::htLayer909, HT, When::With909),
    ticked<P>(S::rsLayer909, RS, When::With909),
    ticked<P>(S::cpLayer909, CP, When::With909),
    ticked<P>(S::cbLayer909, CB, When::With909),
    ticked<P>(S::cyLayer909, CY, When::With909),
    ticked<P>(S::ohLayer909, OH, When::With909),
    ticked<P>(S::chLayer909, CH, When::With909),
};
// Each entry is one bit of the plan's 64-bit masks, and buildPlan aborts above 64.
const int kVoiceEntryCount = int(std::size(kVoiceEntries));

// ---- The parts' sample players (activePlayers), after the voices ----

namespace {

// Applied before each part's own table, which sets pitch and, for BD and SD, start again.
// buildPlan takes the pitch rule from the part's table and the latch rule (index 7) from here.
constexpr SetupRule kPlayerCommon[] = {
    rule<&P::setLevel>(ownPlayerLevel), // the level after its second smoothing step
    rule<&P::setPitch>(tune + ownPitchOffset),
    rule<&P::setStart>(0.0f),
    rule<&P::setLength>(1.0f),
    rule<&P::setLoop>(0.0f),
    rule<&P::setAttack>(0.0f),
    rule<&P::setPan>(0.5f),
    rule<&P::setLatchPitch>(latch),
};
// Start is s(7) squared, so 0.5 gives 0.25. setPitch is index 0 in every part table.
constexpr SetupRule kPlayerBD[] = {
    rule<&P::setPitch>((v(39) - 0.5f) + tune + po(BD)),
    rule<&P::setRelease>(s(8)),
    rule<&P::setStart>(s(7) * s(7)),
    rule<&P::setFilterMode>(32.0f),
};
// Start is s(10) squared, as BD's is s(7) squared.
constexpr SetupRule kPlayerSD[] = {
    rule<&P::setPitch>((v(40) - 0.5f) + tune + po(SD)),
    rule<&P::setRelease>(s(11)), // the SD snappy control
    rule<&P::setStart>(s(10) * s(10)),
};
constexpr SetupRule kPlayerLT[] = {
    rule<&P::setPitch>((v(13) - 0.5f) + tune + po(LT)),
    rule<&P::setRelease>(s(41)),
};
constexpr SetupRule kPlayerMT[] = {
    rule<&P::setPitch>((v(15) - 0.5f) + tune + po(MT)),
    rule<&P::setRelease>(s(42)),
};
constexpr SetupRule kPlayerHT[] = {
    rule<&P::setPitch>((v(17) - 0.5f) + tune + po(HT)),
    rule<&P::setRelease>(s(43)),
};
// RS and CP have no tuning term: pitch is tune plus the part's pitch offset.
constexpr SetupRule kPlayerRS[] = {
    rule<&P::setPitch>(tune + po(RS)),
    rule<&P::setRelease>(s(92)),
};
constexpr SetupRule kPlayerCP[] = {
    rule<&P::setPitch>(tune + po(CP)),
    rule<&P::setRelease>(s(93)),
};
// Only the last four parts add setFastRelease(1).
constexpr SetupRule kPlayerCB[] = {
    rule<&P::setPitch>((v(21) - 0.5f) + tune + po(CB)),
    rule<&P::setRelease>(s(94)),
    rule<&P::setFastRelease>(1.0f),
};
constexpr SetupRule kPlayerCY[] = {
    rule<&P::setPitch>((v(23) - 0.5f) + tune + po(CY)),
    rule<&P::setRelease>(s(24)),
    rule<&P::setFastRelease>(1.0f),
};
constexpr SetupRule kPlayerOH[] = {
    rule<&P::setPitch>((v(81) - 0.5f) + tune + po(OH)),
    rule<&P::setRelease>(s(26)),
    rule<&P::setFastRelease>(1.0f),
};
constexpr SetupRule kPlayerCH[] = {
    rule<&P::setPitch>((v(82) - 0.5f) + tune + po(CH)),
    rule<&P::setRelease>(s(44)),
    rule<&P::setFastRelease>(1.0f),
};
// Applied after the part's own rules; they read A2, the accent after its second step.
constexpr SetupRule kPlayerBeforeTick[] = {
    rule<&P::setPan>(0.5f),
    rule<&P::setAccent>(A2),
};

// Gives an array's rule count as uint8_t for the counts in kPartPlayerRules.
template <size_t N>
constexpr uint8_t countOf(const SetupRule (&)[N])
{
    return uint8_t(N);
}

} // namespace

// Each count sits at the same position as its table. Position k is the part buildPlan uses for
// OwnPlayerLevel and OwnPitchOffset when planning those rules.
constexpr PartPlayerRules kPartPlayerRules = {
    kPlayerCommon,
    countOf(kPlayerCommon),
    {kPlayerBD, kPlayerSD, kPlayerLT, kPlayerMT, kPlayerHT, kPlayerRS, kPlayerCP, kPlayerCB, kPlayerCY, kPlayerOH,
     kPlayerCH},
    {countOf(kPlayerBD), countOf(kPlayerSD), countOf(kPlayerLT), countOf(kPlayerMT), countOf(kPlayerHT),
     countOf(kPlayerRS), countOf(kPlayerCP), countOf(kPlayerCB), countOf(kPlayerCY), countOf(kPlayerOH),
     countOf(kPlayerCH)},
    kPlayerBeforeTick,
    countOf(kPlayerBeforeTick),
};

// ---- The filter effect, set before each channel's tick ----

namespace {

// Each rule reads one parameter unsmoothed; the mode is filterModeOf applied to 1 - v(kPCFmode).
constexpr SetupRule kFilterEffect[] = {
    rule<&PCF::setCutoff>(v(kPCFcutoff)),
    rule<&PCF::setResonance>(v(kPCFresonance)),
    rule<&PCF::setMode>(filterModeOf(1.0f - v(kPCFmode))),
    rule<&PCF::setAttackTime>(v(kPCFattack)),
    rule<&PCF::setDecayTime>(v(kPCFdecay)),
    rule<&PCF::setDrive>(v(kPCFmangle)),
    rule<&PCF::setEnvAmount>(v(kPCFamount)),
};

} // namespace

// Both channels share kFilterEffect, so buildPlan plans index 0 only, and its reads hold for the
// right channel too.
constexpr VoiceRules kFilterEffectRules[2] = {
    rulesOf(S::filterLeft, kFilterEffect),
    rulesOf(S::filterRight, kFilterEffect),
};

// ---- The 909 sample layers, once per render call with the improved 909 ----
//
// Here v(5) is the accent's raw value and acc = s(5) its smoothed value as
// the steps have advanced it.

namespace {

// Unlike A1 to A3, acc is a parameter's smoothed value, so it reads that parameter's own tracked
// signal.
constexpr SetupExpression acc = s(kAClevel);

// Reads raw values, note gain and pitch offset. Pitch (2 v(39) - 1 + po(BD)) x 0.25 is -0.25 at
// v(39) = 0 with no offset, and attack (1 - v(7)) x 0.008 is 0.008 at v(7) = 0 and 0 at 1.
constexpr SetupRule kBdLayer909[] = {
    rule<&P::setLevel>(noteGain(BD) * v(6) * 1.5f),
    rule<&P::setAttack>((1.0f - v(7)) * 0.008f),
    rule<&P::setPitch>((2.0f * v(39) - 1.0f + po(BD)) * 0.25f),
    rule<&P::setRelease>(v(8)),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setAccent>(v(5)),
    rule<&P::setNoiseAmount>(0.125f * v(7)),
    rule<&P::setNoiseDecay>(0.01f),
    rule<&P::setNoiseSmoothing>(0.2f),
};
// Attack (1 - v(10)) x 0.01 is 0.01 at v(10) = 0; setFlags is the last rule.
constexpr SetupRule kSdLayer909[] = {
    rule<&P::setLevel>(v(9) * noteGain(SD) * 1.5f),
    rule<&P::setAttack>((1.0f - v(10)) * 0.01f),
    rule<&P::setPitch>((2.0f * v(40) - 1.0f + po(SD)) * 0.25f),
    rule<&P::setRelease>(v(10)),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setAccent>(v(5)),
    rule<&P::setActiveSample>(0.0f),
    rule<&P::setSecondSample>(2.0f),
    rule<&P::setFlags>(float(P::kFlagVelocityDecay)),
};
// The same slot as snareNoise909 in the voice entries, but these rules read raw values instead of
// smoothed ones, and acc instead of A2.
constexpr SetupRule kSnareNoiseLayered909[] = {
    rule<&Noise909::setLevel>(v(9) * noteGain(SD) * 1.96f),
    rule<&Noise909::setHitLevel>(noteGain(SD)),
    rule<&Noise909::setSnappy>(2.0f * v(11)),
    rule<&Noise909::setTone>(1.0f - (1.0f - v(10)) * (1.0f - v(10)) * (1.0f - v(10))),
    rule<&Noise909::setAccent>(acc),
};
// The only 909 layer whose latch rule passes latch; every other layer passes 0.
constexpr SetupRule kSdSecondLayered909[] = {
    rule<&P::setLevel>(0.84f * v(11) * v(9) * noteGain(SD) * 1.5f),
    rule<&P::setAccent>(acc),
    rule<&P::setRelease>(1.0f - (1.0f - v(10)) * (1.0f - v(10)) * (1.0f - v(10))),
    rule<&P::setPitch>(0.0f),
    rule<&P::clearHighBoost>(),
    rule<&P::setReleaseShort>(0.002f),
    rule<&P::setReleaseLong>(0.0f),
    rule<&P::setLatchPitch>(latch),
};
// The tom layers: level x 1.2, 1, 1.2; tuning 13, 15, 17; decay 41, 42, 43;
// pan 0.35, 0.5, 0.65.
constexpr std::array<SetupRule, 15> tomLayer909(PartId part, int levelParameter, float gain, int tuning, int decay,
                                                float pan)
{
    // Release uses + 0.5 where the tom players use + 0.1, so v(tuning) of about 0.263 or more
    // already reaches the cap of 1.
    return {{
        rule<&P::setLevel>(s(levelParameter) * noteGain(part) * gain),
        rule<&P::setAccent>(acc),
        rule<&P::setRelease>(min(1.0f, 1.9f * v(tuning) + 0.5f) * v(decay)),
        rule<&P::setPitch>(((v(tuning) - 0.5f) + tune) * 0.5f),
        rule<&P::setLatchPitch>(0.0f),
        rule<&P::setPan>(pan),
        rule<&P::setNoiseAmount>(1.8f),
        rule<&P::setNoiseSmoothing>(0.02f),
        rule<&P::setNoiseDecay>(0.0014f),
        rule<&P::setReleaseShort>(0.0002f),
        rule<&P::setReleaseLong>(0.0f),
        rule<&P::setFlags>(float(P::kFlagVelocityDecay)),
        rule<&P::setPitchEnvDepth>(0.01f),
        rule<&P::setPitchDecay>(1.0f),
        rule<&P::setPitchAccent>(acc),
    }};
}
// The level parameter is read smoothed; kTomLevels lists the same three.
constexpr auto kLtLayer909 = tomLayer909(LT, kLTlevel, 1.2f, 13, 41, 0.35f);
constexpr auto kMtLayer909 = tomLayer909(MT, kMTlevel, 1.0f, 15, 42, 0.5f);
constexpr auto kHtLayer909 = tomLayer909(HT, kHTlevel, 1.2f, 17, 43, 0.65f);
// The rimshot and clap layers use fixed pitch 0 and the raw accent v(5).
constexpr SetupRule kRsLayer909[] = {
    rule<&P::setLevel>(noteGain(RS) * v(18) * 1.5f),
    rule<&P::setPitch>(0.0f),
    rule<&P::setRelease>(v(92)),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setAccent>(v(5)),
};
constexpr SetupRule kCpLayer909[] = {
    rule<&P::setLevel>(noteGain(CP) * v(19) * 1.5f),
    rule<&P::setPitch>(0.0f),
    rule<&P::setRelease>(v(93)),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setAccent>(v(5)),
};
// Not ticked while the improved 909 is on.
constexpr SetupRule kClapLayered909[] = {
    rule<&Clap909::setLevel>(noteGain(CP) * v(19) * 3.2199998f),
    rule<&Clap909::setAccent>(acc),
    rule<&Clap909::setTone>(1.0f),
    rule<&Clap909::setAttackRate>(0.00005f),
};
// The cowbell and cymbal layers carry no 1.5 level factor; pitch (2 v - 1) x 0.25 spans -0.25 to
// 0.25.
constexpr SetupRule kCbLayer909[] = {
    rule<&P::setLevel>(noteGain(CB) * v(20)),
    rule<&P::setPitch>((2.0f * v(21) - 1.0f) * 0.25f),
    rule<&P::setRelease>(v(94)),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setAccent>(v(5)),
};
constexpr SetupRule kCyLayer909[] = {
    rule<&P::setLevel>(noteGain(CY) * v(22)),
    rule<&P::setPitch>((2.0f * v(23) - 1.0f) * 0.25f),
    rule<&P::setRelease>(v(24)),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setAccent>(v(5)),
};
// The hat layers read smoothed values such as s(44), s(26) and s(82), where most other layers read
// raw ones. Pitch is ((2 s(82) - 1) + tune) x 0.25.
constexpr SetupRule kChLayer909[] = {
    rule<&P::setLevel>(noteGain(CH) * v(27) * 1.5f),
    rule<&P::setAccent>(acc),
    rule<&P::setRelease>((1.0f - (1.0f - s(44)) * (1.0f - s(44))) * (0.2f * s(26) + 0.8f)),
    rule<&P::setPitch>(((2.0f * s(82) - 1.0f) + tune) * 0.25f),
    rule<&P::setPan>(0.7f),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setReleaseShort>(0.001f),
    rule<&P::setReleaseLong>(0.0f),
};
// Level s(25) x noteGain(OH), with no extra gain factor.
constexpr SetupRule kOhLayer909[] = {
    rule<&P::setLevel>(s(25) * noteGain(OH)),
    rule<&P::setAccent>(acc),
    rule<&P::setRelease>(1.0f - (1.0f - s(26)) * (1.0f - s(26))),
    rule<&P::setPitch>(((2.0f * s(81) - 1.0f) + tune) * 0.25f),
    rule<&P::setLatchPitch>(0.0f),
    rule<&P::setPan>(0.7f),
    rule<&P::setReleaseShort>(0.0004f),
    rule<&P::setReleaseLong>(0.0f),
};

// Each step pairs a list of parameters, stored as the step's advanced list, with the layer voices
// of that step.
constexpr int kTuneAndAccent[] = {kMasterTune, kAClevel};
constexpr VoiceRules kBdSdLayers[] = {
    rulesOf(S::bdLayer909, kBdLayer909),
    rulesOf(S::sdLayer909, kSdLayer909),
    rulesOf(S::snareNoise909, kSnareNoiseLayered909),
};
constexpr int kAccent[] = {kAClevel};
constexpr VoiceRules kSdSecondLayer[] = {
    rulesOf(S::sdSecondPlayer909, kSdSecondLayered909),
};
// The tom level parameters that tomLayer909 reads smoothed.
constexpr int kTomLevels[] = {kLTlevel, kMTlevel, kHTlevel};
constexpr VoiceRules kTomToCyLayers[] = {
    rulesOf(S::ltLayer909, kLtLayer909), rulesOf(S::mtLayer909, kMtLayer909),
    rulesOf(S::htLayer909, kHtLayer909), rulesOf(S::rsLayer909, kRsLayer909),
    rulesOf(S::cpLayer909, kCpLayer909), rulesOf(S::clap909, kClapLayered909),
    rulesOf(S::cbLayer909, kCbLayer909), rulesOf(S::cyLayer909, kCyLayer909),
};
// 81 and 82 are given by number, as the hat layers' rules read them smoothed.
constexpr int kAccentAndHats[] = {kAClevel, kCHdecay, 82, kOHlevel, kOHdecay, 81};
constexpr VoiceRules kHatLayers[] = {
    rulesOf(S::chLayer909, kChLayer909),
    rulesOf(S::ohLayer909, kOhLayer909),
};

// Takes both counts from the array bounds into 8-bit fields.
template <size_t A, size_t V>
constexpr LayerSetupStep step(const int (&advanced)[A], const VoiceRules (&voices)[V])
{
    return {advanced, uint8_t(A), voices, uint8_t(V)};
}

} // namespace

// buildPlan walks these steps and their voices in this order to fill layerRuleReads, so a rule's
// flat index follows this order.
constexpr LayerSetupStep kLayerSetup909[] = {
    step(kTuneAndAccent, kBdSdLayers),
    step(kAccent, kSdSecondLayer),
    step(kTomLevels, kTomToCyLayers),
    step(kAccentAndHats, kHatLayers),
};
const int kLayerSetup909StepCount = int(std::size(kLayerSetup909));

} // namespace kqv
