/*
 * Synthesizes a hand clap from shared noise through a band-pass and a high-pass filter, each under
 * its own envelope, then shaped by two one-pole stages. Past the trigger everything runs at
 * control steps: at each step listed in kClapStarts both envelopes restart. The last restart gives
 * envelope1 a slow decay that keeps slowing. Between steps, tick repeats the held value, scaled by
 * level and accent.
 */
#include "voices/808/Clap808.h"

#include "dsp/GlobalDspState.h"
#include "voices/common/VoiceInput.h"

#include <cmath>

namespace kqv {

Clap808::Clap808()
{
    sampleCounter = kIdleSampleCounter;
    bandFilter.q = 0.42f;
    highFilter.q = 0.42f;
}

void Clap808::setTone(float x)
{
    tone = clampInput(x, -1.0f, 2.0f);
}

void Clap808::setDecay(float x)
{
    decay = clampInput(x, -1.0f, 2.0f);
}

void Clap808::restartEnvelopes()
{
    envelope1.value = envelope2.value = 0.0f;
    envelope1.stage = envelope2.stage = 0;
}

void Clap808::advance(ClapEnvelope& e, float decayScale)
{
    if (e.stage == 0) {
        e.value += e.attack;
        if (e.value > 0.99f)
            e.stage = 1;
    } else if (e.stage == 1) {
        const float v = e.value + e.guard;
        // Each step scales value by 1 − decayScale × decay: at the nominal scale 1 and decay 0.01,
        // value falls to about 0.37 after 100 steps.
        e.value = v - v * decayScale * e.decay;
        e.guard = -e.guard;
    }
}

void Clap808::tick(float* pair)
{
    // Decay 0.5 gives 1 and decay 0 gives 2, which doubles every decay rate and shortens the
    // claps.
    const float b = decayFactorCache.get([](float d) { return std::pow(2.0f, (0.5f - d) * 2.0f); }, decay);
    const float t = toneFactorCache.get([](float x) { return std::pow(2.0f, (x - 0.5f) * 2.0f); }, tone);
    bandFilter.f = t * 0.0836f;
    highFilter.f = t * 0.187f;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        // Only the rates are set here; the envelopes restart at the next control step, where the
        // counter reads 0 and matches the first clap start.
        envelope1.attack = envelope2.attack = 0.01f;
        envelope1.decay = envelope2.decay = 0.01f;
        accentLevel = isAccentedHit(pendingVelocity) ? usableAccent(accent) : 0.0f;
        pendingVelocity = 0;
    }

    // The counter advances in control steps.
    if (double(sampleCounter) > 7.0 * globalSampleRate)
        return;

    if (advanceControlPhase()) {
        const int32_t n = sampleCounter;
        if (n == kClapStarts[0] || n == kClapStarts[1] || n == kClapStarts[2]) {
            restartEnvelopes();
        } else if (n == kClapStarts[3]) {
            restartEnvelopes();
            envelope2.decay = 0.002f;
            // An accent of 1 lowers the tail rate from 0.0007 to 0.0006, which gives a longer
            // tail.
            envelope1.decay = 0.0007f - accentLevel * 0.0001f;
        } else if (n > kClapStarts[3]) {
            // After the last clap the tail rate glides slowly toward 2e-5, so the tail decays ever
            // more slowly.
            envelope1.decay += (2e-5f - envelope1.decay) * 0.00012f;
        }
        advance(envelope1, b);
        advance(envelope2, b);

        countSample();
        bandFilter.process(sharedNoiseSample);
        highFilter.process(sharedNoiseSample);
        const float x = bandFilter.band * envelope1.value + highFilter.high * envelope2.value;

        lowStage.step(x, 0.11f);
        // Subtracting half of the low-passed signal removes part of the low end before the last
        // smoothing stage.
        outStage.step(x - 0.5f * lowStage.value, 0.25f);
        heldValue = outStage.value + nextGuard();
    }

    const float out = heldValue * 4.0f * level * (accentLevel + 1.0f);
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
