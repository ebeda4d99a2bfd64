/*
 * Synthesizes a tom from a rotating sine pair, twice-smoothed shared noise and an interpolated
 * click table. The sine's frequency follows pitchEnv from startFrequency down to endFrequency. A
 * pending velocity restarts every envelope and position on the next tick. Envelopes, pitch and
 * noise change only at control steps, while the oscillator and the click advance on every sample.
 * setType loads the low or high preset.
 */
#include "voices/606/Perc606.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/Sample16.h"
#include "dsp/SharedTables.h"
#include "dsp/SoftClip.h"

#include <algorithm>

namespace kqv {

static_assert(kqvtables::Perc606Click0Length == Perc606::kClickLength0, "606 low tom click length");
static_assert(kqvtables::Perc606Click1Length == Perc606::kClickLength1, "606 high tom click length");

Perc606::Perc606()
    : table0(makeSample16(kqvtables::Perc606Click0, kClickLength0)),
      table1(makeSample16(kqvtables::Perc606Click1, kClickLength1))
{
    pitchEnv.stage = -1; // idle until the first hit
    // Must run before the next line, which reads the tableLength this sets.
    setType(0);
    tablePosition = float(tableLength); // past the end until a hit
    frequency = endFrequency;
}

Perc606::~Perc606() = default;

void Perc606::setTune(float value)
{
    tune = value;
}

void Perc606::setDecay(float value)
{
    decay = value;
}

void Perc606::setType(int t)
{
    type = t;
    // Any other type keeps the previous preset's table, rates and frequencies.
    if (t != 0 && t != 1)
        return;
    drive = 1.0f;
    rateB = 0.0002f;
    pitchEnv.decayCoefficient = 0.001f;
    if (t == 0) {
        startFrequency = 196.0f;
        endFrequency = 141.0f;
        rateA = 0.0003f;
        table = table0.get();
        tableLength = kClickLength0;
    } else {
        startFrequency = 210.0f;
        endFrequency = 200.0f;
        rateA = 0.0004f;
        table = table1.get();
        tableLength = kClickLength1;
    }
}

int Perc606::getType()
{
    return type;
}

void Perc606::advance(Decay& env, float rate)
{
    if (env.stage == 0) {
        env.value += 0.01f;
        if (env.value > 0.99f)
            env.stage = 1;
    } else if (env.stage == 1) {
        // Moves value a fraction rate toward about zero on each control step: with rate 0.0003, a
        // value of 1.0 falls to about 0.74 after 1000 steps.
        env.value += (nextGuard() - env.value) * rate;
    }
}

float Perc606::tick(float* stereoOut)
{
    const float ratio = float(globalRateRatio);
    const float pF = pitchFactor((tune - 0.5f) * 4.0f);
    // The argument is 0 at decay 0.5 and rises to 3 at decay 0; it scales both envelope rates.
    const float dF = pitchFactor((0.5f - decay) * 6.0f);
    pitchEnv.attackIncrement = 1.0f;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        osc.restart();
        pitchEnv.stage = 0;
        pitchEnv.value = 0.0f;
        // Velocity 1 plays unaccented; 2 or more uses the accent amount.
        accentLevel = pendingVelocity < 2 ? 0.0f : accent;
        envA = Decay{0, 0.0f};
        envB = Decay{0, 0.0f};
        ramp = 0.0f;
        tablePosition = 0.0f;
        pendingVelocity = 0;
    }

    if (double(sampleCounter) > 3.0 * globalSampleRate)
        return 0.0f;

    if (advanceControlPhase()) {
        advance(envA, rateA * dF);
        advance(envB, rateB * dF);
        ramp = std::min(1.0f, ramp + 0.1f);
        // Computed before pitchEnv.next, so it lags the envelope by one step: a value of 1 gives
        // startFrequency and 0 gives endFrequency, 196 to 141 Hz for the low tom.
        frequency = (startFrequency - endFrequency) * pitchEnv.value + endFrequency;
        pitchEnv.next();
        noiseU += (sharedNoiseSample + nextGuard() - noiseU) * 0.02f;
        noiseV += (noiseU + nextGuard() - noiseV) * 0.04f;
        heldNoise = noiseV;
    }

    const float click = interpolateSample16(tablePosition, table, tableLength);
    osc.rotate(pF * frequency * ratio);
    // drive scales the signal into the clipper and is divided out again when z is mixed, so it
    // only sets how hard the clip is pushed.
    const float y = softClip((osc.s * envA.value + heldNoise * envB.value) * drive);

    countSample();
    tablePosition += pF * ratio;

    // z follows its target by the fraction ramp, which climbs by 0.1 per control step, so the
    // first ten steps after a hit fade in. An accent of 1 multiplies the level by 5.
    z += (((y / drive) + click) * (accentLevel * 4.0f + 1.0f) * level - z) * ramp;
    const float out = z + nextGuard();
    stereoOut[0] += out;
    stereoOut[1] += out;
    return out;
}

} // namespace kqv
