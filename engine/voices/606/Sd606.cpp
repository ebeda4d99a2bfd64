/*
 * Synthesizes a snare from a rotating sine pair and band-passed noise. envC sweeps the sine from
 * startFrequency to endFrequency, envA shapes the tone and envB shapes the noise, which snappy
 * weights; the sum is soft-clipped. Envelope rates are rewritten on every tick, so tune and decay
 * take effect during a hit. The envelopes and the noise update only at control steps.
 */
#include "voices/606/Sd606.h"

#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "dsp/SoftClip.h"

#include <cmath>
#include <initializer_list>

namespace kqv {

Sd606::Sd606()
{
    envA.stage = envB.stage = envC.stage = -1; // idle until the first hit
    noiseFilter.f = 0.32f;
    noiseFilter.q = 0.8f;
}

void Sd606::setDecay(float value)
{
    decay = value;
}

void Sd606::setTone(float value)
{
    tone = value;
}

void Sd606::setTune(float value)
{
    tune = value;
}

void Sd606::setSnappy(float value)
{
    snappy = value;
}

float Sd606::tick(float* stereoOut)
{
    envC.attackIncrement = 0.1f;
    envC.decayCoefficient = 0.002f;
    const float pF = pitchFactor((tune - 0.5f) * 0.5f);
    // pow runs again only when decay changes: decay 0.5 gives 1, and decay 0 gives 2 to the power
    // 7/12, about 1.5.
    const float dF = decayFactorCache.get([](float d) { return std::pow(2.0f, (0.5f - d) * 7.0f / 6.0f); }, decay);
    envA.attackIncrement = 0.1f;
    envA.decayCoefficient = 0.0011f;
    envB.attackIncrement = 0.003f;
    // Only the noise decay follows tune and decay; the tone and sweep envelopes keep fixed rates.
    envB.decayCoefficient = 0.00075f * pF * dF;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        accentLevel = pendingVelocity < 2 ? 0.0f : accent;
        osc.restart();
        for (ADEnvelope* env : {&envA, &envB, &envC}) {
            env->stage = 0;
            env->value = 0.0f;
        }
        pendingVelocity = 0;
    }

    if (double(sampleCounter) > 2.0 * globalSampleRate)
        return 0.0f;

    if (advanceControlPhase()) {
        envA.next();
        envB.next();
        envC.next();
        const float n = sharedNoiseSample + noiseGuard;
        // Alternates between plus and minus 1e-8 on each control step, so the added offset
        // averages to zero.
        noiseGuard = -noiseGuard;
        noiseSmooth += (n - noiseSmooth) * 0.4f;
        noiseFilter.process(noiseSmooth);
        heldNoise = noiseFilter.band;
    }

    const float frequency = ((startFrequency - endFrequency) * envC.value + endFrequency) * pF;
    const float y = softClip(
        (snappy * 1.7f * heldNoise * envB.value * (accentLevel * 0.5f + 1.0f) + envA.value * osc.s * 0.4f) * drive);

    osc.rotate(frequency * float(globalRateRatio));
    countSample();

    // Dividing by drive undoes the gain into the clipper; an accent of 1 triples the output.
    const float out = (y / drive) * (2.0f * accentLevel + 1.0f) * 2.0f * level + nextGuard();
    stereoOut[0] += out;
    stereoOut[1] += out;
    return out;
}

} // namespace kqv
