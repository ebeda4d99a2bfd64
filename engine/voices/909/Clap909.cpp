/*
 * Renders the 909 clap from the shared noise sample. Each control step, envelopes A and B gate a
 * band-passed and a high-passed copy of the noise. Both are restarted at the fixed steps in
 * kBurstSteps, and after the last burst A's decay shortens. From kTailStep on, A's decay drifts
 * toward a long value and the tone factor halves. Envelope C shapes the whole sound. The result is
 * held between control steps and scaled by velocity memory. A hit resets the counter and burst
 * parameters and restarts C.
 */
#include "voices/909/Clap909.h"

#include "dsp/GlobalDspState.h"

#include <algorithm>

namespace kqv {

namespace {
void restart(ADEnvelope& env)
{
    env.stage = 0;
    env.value = 0.0f;
}
} // namespace

Clap909::Clap909()
{
    // Stage -1 keeps the envelopes idle.
    envA.stage = envB.stage = envC.stage = -1; // idle until the first hit
}

void Clap909::setAttackRate(float value)
{
    attackRate = value;
}

void Clap909::setTone(float value)
{
    toneValue = value;
}

void Clap909::tick(float* stereoOut)
{
    bandFilter.f = 0.076f;
    bandFilter.q = 0.32f;
    highFilter.f = 0.119f;
    highFilter.q = 0.32f;
    const float smoothK = 0.05f, outK = 0.23f;

    if (pendingVelocity != 0) {
        const int v = pendingVelocity;
        sampleCounter = 0;
        attackA = attackB = 0.1f;
        decayA = decayB = 0.005f;
        noiseTone = 1.0f;
        // A velocity of 1 fades the stored memory (3 becomes 0.6); any other velocity stores
        // velocity times accent.
        velocityMemory = (v == 1) ? velocityMemory * 0.2f : float(v) * accent;
        restart(envC);
        pendingVelocity = 0;
    }

    // Once the counter passes 7 times the sample rate, the voice returns without adding anything.
    if (double(sampleCounter) > 7.0 * globalSampleRate)
        return;

    if (advanceControlPhase()) {
        // sampleCounter counts control steps here.
        const int step = sampleCounter;
        if (step == kBurstSteps[0] || step == kBurstSteps[1] || step == kBurstSteps[2]) {
            restart(envA);
            restart(envB);
        } else if (step == kBurstSteps[3]) {
            restart(envA);
            restart(envB);
            decayB = 0.002f;
            // Kept at or above zero: a negative decay would let the tail grow.
            decayA = std::max(0.0f, 0.00065f - velocityMemory * 0.0001f);
        }
        if (step >= kTailStep) {
            noiseTone = 0.5f;
            // Each tail step moves decayA a tiny fraction of the way toward 0.00002, lengthening
            // the tail.
            decayA += (0.00002f - decayA) * 0.000082f;
        }
        envA.attackIncrement = attackA;
        envA.decayCoefficient = decayA;
        envB.attackIncrement = attackB;
        envB.decayCoefficient = decayB;
        envC.attackIncrement = attackRate;
        envC.decayCoefficient = 0.00005f;
        envA.next();
        envB.next();
        envC.next();

        const float noise = sharedNoiseSample;
        bandFilter.process(noise);
        highFilter.process(noise);
        const float mix = bandFilter.band * envA.value + highFilter.high * envB.value;

        // Each guard is added and then has its sign flipped, so its mean is zero.
        smoothS += (mix + guardS - smoothS) * smoothK;
        guardS = -guardS;
        // Subtracting half of the slowly smoothed signal removes its low part; noiseTone then
        // scales the result.
        smoothO += ((mix - 0.5f * smoothS) * noiseTone + guardO - smoothO) * outK;
        guardO = -guardO;
        heldValue = smoothO * envC.value + nextGuard();
        countSample();
    }

    // A velocity memory of 0 still gives unit gain.
    const float out = (velocityMemory + 1.0f) * level * 4.0f * heldValue;
    stereoOut[0] += out;
    stereoOut[1] += out;
}

} // namespace kqv
