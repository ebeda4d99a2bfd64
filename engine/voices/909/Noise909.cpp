/*
 * Renders the 909 snare's noise layer. At each control step, soft-clipped shared noise passes a
 * one-pole high-pass, a single Chamberlin step and the shaper section. It is weighted by tanh(3
 * env), and a decaying burst term (s1 - s2) x s3 is added. The smoother section and a one-pole
 * stage follow. The envelope jumps to the hit's peak, decays slowly for 2000 steps, then releases
 * at a rate set by tone. The held result is panned by the output gains and returned.
 */
#include "voices/909/Noise909.h"

#include "dsp/GlobalDspState.h"
#include "dsp/Tanh.h"

#include <cmath>

namespace kqv {

Noise909::Noise909()
{
    shaper.f = 0.45f;
    shaper.q = 0.7f;
    smoother.f = 0.8f;
    smoother.q = 0.8f;
}

float Noise909::tick(float* stereoOut)
{
    // Computed before the hit test, so without a hit the peak follows the current accent and hit
    // level.
    float peak = (velocityMemory * accent + 1.0f) * hitLevel;
    if (pendingVelocity != 0) {
        // A velocity of 1 counts as 0. Memory moves 80% toward the target, so memory 0 with
        // velocity 3 becomes 2.4.
        const float a = pendingVelocity < 2 ? 0.0f : float(pendingVelocity);
        velocityMemory += (a - velocityMemory) * 0.8f;
        peak = (velocityMemory * accent + 1.0f) * hitLevel;
        if (double(peak) > env) { // a weaker hit does not restart a louder envelope
            stage = 0;
            steps = 0.0f;
        }
        pendingVelocity = 0;
    }

    if (advanceControlPhase()) {
        const float x = tanhFloat(sharedNoiseSample * 12.0f);
        onePole(s1, x, 0.5f);
        onePole(s2, s1, 0.5f);
        // s3 is set to the peak at the hit and then fades toward 0, gating the (s1 - s2) burst
        // term.
        onePole(s3, 0.0f, 0.001f);
        onePole(s4, x, 0.2f);
        const float hp = x - s4;

        // This is a Chamberlin step with a fixed frequency of 0.85 and damping of 0.9.
        const float t = hp - 0.9f * band - low;
        band += 0.85f * t;
        low += 0.85f * band;
        const float y = hp + band;

        shaper.process(y);
        const float shape = envelopeShapeCache.get([](float e) { return tanhFloat(3.0f * e); }, float(env));
        const float w = shape * shaper.low + (s1 - s2) * 2.0f * s3;
        smoother.process(w);
        onePole(s5, smoother.low, 0.5f);

        const float out = snappy * 0.25f * level * s5;

        // Tone 0 gives 0.004, tone 1 gives 0.00035, and tone 0.25 (square root 0.5) gives
        // 0.002175.
        const float rootTone = rootToneCache.get([](float t) { return std::sqrt(std::fmax(t, 0.0f)); }, tone);
        releaseRate = (1.0f - rootTone) * 0.004f + rootTone * 0.00035f;

        if (stage == 0) {
            env = peak;
            s3 = peak;
            stage = 1;
        } else if (stage == 1) {
            // The hold stage decays env by 0.0002 of its value per step until steps passes 2000.
            env += (0.0 + envGuard - env) * 0.0002;
            envGuard = -envGuard;
            if (steps > 2000.0f)
                stage = 2;
        } else {
            env += (0.0 + envGuard - env) * double(releaseRate);
            envGuard = -envGuard;
            // The extra linear step makes env actually reach zero instead of only approaching it.
            env -= double(releaseRate) * 0.005;
            if (env < 0.0)
                env = 0.0;
        }
        steps += 1.0f;
        heldValue = out;
    }

    const float out = heldValue;
    stereoOut[0] += out * gainLeft;
    stereoOut[1] += out * gainRight;
    return out;
}

} // namespace kqv
