/*
 * Synthesizes the 808 hi-hat. A hit resets the stage and the counter. On each control step, six
 * square waves are summed, band-passed, amplified and clipped, then high-passed; the high output
 * times the envelope is held until the next step. The model picks the envelope shape. Choke
 * requests cut only the open hat's release. trigger drops a request made before the hit,
 * setChokeRequest records one, and each control step consumes it unless the open hat is still in
 * its attack.
 */
#include "voices/808/Hihat808.h"

#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "voices/common/VoiceInput.h"

#include <algorithm>

namespace kqv {

namespace {
// Oscillator frequencies in Hz; each runs at twice this rate (213.5 to 500 Hz).
constexpr float kFrequencies[6] = {106.75f, 189.0f, 140.5f, 203.75f, 250.0f, 130.5f};
} // namespace

Hihat808::Hihat808()
{
    sampleCounter = kIdleSampleCounter;
    // Applies the open-hat filter and gain settings so a new voice starts with them.
    setModel(0);
}

void Hihat808::setDecay(float x)
{
    decay = clampInput(x, -1.0f, 2.0f);
}

void Hihat808::setModel(int m)
{
    // The model is kept as a float that tick compares with 0 and 1. Any other m stores the model
    // but keeps the earlier filter and gain values, and tick then runs neither envelope branch.
    model = float(m);
    if (m == 0) {
        bandSection.f = 0.53f;
        bandSection.q = 1.0f;
        highSection.f = 0.53f;
        highSection.q = 0.75f;
        inputGain = 20.0f;
        outputGain = 0.4f;
    } else if (m == 1) {
        bandSection.f = 0.53f;
        bandSection.q = 1.0f;
        highSection.f = 0.6f;
        highSection.q = 0.75f;
        inputGain = 1.0f;
        outputGain = 0.8f;
    }
}

void Hihat808::trigger(int v)
{
    Generator::trigger(v);
    // Only a real hit (v > 0) drops a pending choke.
    if (v > 0)
        chokeRequest = 0;
}

void Hihat808::setChokeRequest(int code)
{
    if (code != 0)
        chokeRequest = code;
}

void Hihat808::tick(float* pair)
{
    // Only the closed hat's release uses r.
    const float r = model == 1.0f ? pitchFactor(1.0f - decay) : 1.0f;

    if (pendingVelocity != 0) {
        accentLevel = isAccentedHit(pendingVelocity) ? usableAccent(accent) : 0.0f;
        stage = 0;
        sampleCounter = 0;
        pendingVelocity = 0;
    }

    // The counter does not advance: once hit, the envelope alone ends the sound.
    if (double(sampleCounter) > 4.0 * globalSampleRate)
        return;

    if (advanceControlPhase()) {
        const float g = nextGuard();
        float squareSum = 0.0f;
        for (int i = 0; i < 6; ++i) {
            phases[i] += kFrequencies[i] * 2.0f / 44100.0f;
            if (phases[i] > 1.0f)
                phases[i] -= 1.0f;
            squareSum += phases[i] > 0.67f ? 1.0f : -1.0f;
        }
        bandSection.process(squareSum);
        // Model 0 multiplies the band output by 20 before clipping, so it clips hard; model 1
        // passes it at unit gain.
        highSection.process(std::clamp(bandSection.band * inputGain, -1.0f, 1.0f));
        const float h = highSection.high;

        // The value of this control step, held until the next one.
        heldValue = h * envelope * outputGain;
        // heldValue above used the envelope before this step's change, so each update is heard one
        // control step later.
        envelope += g;

        // A choke request that arrives during the open hat's attack waits
        // for the release that follows; otherwise this step consumes it.
        const bool chokeWaits = model == 0.0f && stage == 0;

        if (model == 0.0f) {
            if (stage == 0) {
                // The open hat's attack takes 25 steps to reach 1. The release then falls 4e-5 per
                // step until it drops below 1 - decay: at decay 0.5 that takes 12,500 steps. With
                // decay at or below 0, the first release step already switches to the fast
                // release.
                envelope += 0.04f;
                if (envelope > 1.0f) {
                    envelope = 1.0f;
                    stage = 1;
                }
            } else if (stage == 1) {
                envelope -= 4e-5f;
                if (envelope < 1.0f - decay || chokeRequest != 0)
                    stage = 2;
            } else if (stage == 2) {
                envelope -= 4e-4f;
            }
            envelope = std::max(envelope, 0.0f);
        } else if (model == 1.0f) {
            if (stage == 0) {
                // The closed hat can overshoot 1 here, because it is not clamped, then falls
                // exponentially toward 0 at a rate of 0.0012 * r.
                envelope += 0.05f;
                if (envelope > 1.0f)
                    stage = 1;
            } else if (stage == 1) {
                envelope += (0.0f - envelope) * 0.0012f * r;
            }
            envelope = std::max(envelope, 0.0f);
        }

        if (!chokeWaits)
            chokeRequest = 0;
    }

    // The accent enters twice, once through accentLevel from the hit and once through the current
    // accent.
    const float out = (accentLevel * usableAccent(accent) + 1.0f) * heldValue * level;
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
