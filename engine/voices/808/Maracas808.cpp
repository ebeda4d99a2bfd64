/*
 * Synthesizes the 808 maracas. Shared noise is high-passed, scaled by an envelope and smoothed on
 * each control step, and the result is held between steps. The envelope rises linearly, then falls
 * by a fixed factor per step. The counter counts only control steps.
 */
#include "voices/808/Maracas808.h"

#include "dsp/GlobalDspState.h"
#include "voices/common/VoiceInput.h"

namespace kqv {

Maracas808::Maracas808()
{
    sampleCounter = kIdleSampleCounter;
    noiseFilter.f = 0.66f;
    noiseFilter.q = 0.47f;
}

void Maracas808::setSpare(float x)
{
    spare = x;
}

void Maracas808::tick(float* pair)
{
    if (pendingVelocity != 0) {
        sampleCounter = 0;
        envelope = 0.0f;
        envelopeStage = 0;
        accentLevel = isAccentedHit(pendingVelocity) ? usableAccent(accent) : 0.0f;
        pendingVelocity = 0;
    }

    // The counter advances in control steps.
    if (double(sampleCounter) > 2.0 * globalSampleRate)
        return;

    if (advanceControlPhase()) {
        noiseFilter.process(sharedNoiseSample);
        const float x = noiseFilter.high * envelope + envelopeGuard;
        // Subtracting the smoothed copy keeps the fast part of x, which output then follows with
        // coefficient 0.57.
        smooth += (x - smooth) * 0.25f;
        output += (x - smooth + outputGuard - output) * 0.57f;
        outputGuard = -outputGuard;

        if (envelopeStage == 0) {
            // The attack needs about 1,100 steps to pass 0.99.
            envelope += 0.0009f;
            if (envelope > 0.99f)
                envelopeStage = 1;
        } else if (envelopeStage == 1) {
            // The release keeps 99.6% of the envelope each step.
            envelope = (envelope + envelopeGuard) * (1.0f - 0.004f);
        }
        envelopeGuard = -envelopeGuard;

        countSample();
        heldValue = output + nextGuard();
    }

    // A full accent level raises the output by half.
    const float out = heldValue * 4.0f * level * (accentLevel * 0.5f + 1.0f);
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
