/*
 * Synthesizes claves from a coupled oscillator whose increment follows tune, under an envelope
 * that is raised at a hit and then decays toward zero. The oscillator runs on every sample, but
 * the envelope and the counter change only at control steps, so the two-second limit counts those
 * steps.
 */
#include "voices/808/Claves808.h"

#include "dsp/GlobalDspState.h"
#include "voices/common/VoiceInput.h"

#include <cmath>

namespace kqv {

Claves808::Claves808()
{
    sampleCounter = kIdleSampleCounter;
}

void Claves808::setTune(float x)
{
    tune = clampInput(x, -1.0f, 2.0f);
}

void Claves808::setDecay(float x)
{
    decay = clampInput(x, -1.0f, 2.0f);
}

void Claves808::tick(float* pair)
{
    const float b = speedCache.get([](float t) { return std::pow(2.0f, (t - 0.5f) * 2.0f); }, tune);
    const float a = decayFactorCache.get([](float d) { return std::pow(2.0f, (d - 0.5f) * 2.0f); }, decay);
    // Tune 0.5 gives an increment of 2426 times the rate ratio; tune 1 doubles it.
    oscillator.increment = double(b) * 2426.0 * globalRateRatio;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        oscillator.restart();
        envelope = 1.0f;
        envelopeStage = 0;
        accentLevel = isAccentedHit(pendingVelocity) ? usableAccent(accent) : 0.0f;
        pendingVelocity = 0;
    }

    // The counter advances in control steps.
    if (double(sampleCounter) > 2.0 * globalSampleRate)
        return;

    const float c = float(oscillator.next());

    if (advanceControlPhase()) {
        if (envelopeStage == 0) {
            envelope += 0.8f;
            if (envelope > 0.99f)
                envelopeStage = 1;
        } else if (envelopeStage == 1) {
            // At decay 0.5 with an accent of 1, the rate drops from 0.0025 to 0.0015 and the ring
            // lasts longer. A negative rate is clamped to 0, which holds the envelope.
            const float rate = (0.0025f - accentLevel * 0.001f) * a;
            envelope += (guard - envelope) * (rate > 0.0f ? rate : 0.0f);
            // Alternating the target's sign keeps its average at zero.
            guard = -guard;
        }
        countSample();
    }

    // An accent of 1 triples the output.
    const float out = (c * envelope + nextGuard()) * 0.7f * level * (2.0f * accentLevel + 1.0f);
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
