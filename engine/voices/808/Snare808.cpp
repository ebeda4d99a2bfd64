/*
 * Synthesizes an 808 snare. Two recorded bodies are read at the same position, blended by tone and
 * played once. Band-passed shared noise, under an attack and release envelope, passes through two
 * one-pole stages and is held between control steps. That held noise is added to the blend, scaled
 * by snappy and accent.
 */
#include "voices/808/Snare808.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/Sample16.h"
#include "dsp/SharedTables.h"
#include "voices/common/VoiceInput.h"

namespace kqv {

static_assert(kqvtables::snare808Body1Length == Snare808::kBodyLength, "snare body length");
static_assert(kqvtables::snare808Body2Length == Snare808::kBodyLength, "snare body length");

Snare808::Snare808()
    : body1(makeSample16(kqvtables::snare808Body1, kBodyLength)),
      body2(makeSample16(kqvtables::snare808Body2, kBodyLength))
{
    sampleCounter = kIdleSampleCounter;
    // The read position starts at the end of the bodies, as after a finished hit.
    tablePosition = float(kBodyLength);
    noiseFilter.q = 0.85f;
    noiseFilter.f = 0.319f;
}

Snare808::~Snare808() = default;

void Snare808::setTone(float x)
{
    tone = clampInput(x, 0.0f, 1.0f);
}

void Snare808::setSpare(float x)
{
    spare = x;
}

void Snare808::setSnappy(float x)
{
    snappy = clampInput(x, 0.0f, 10.0f);
}

void Snare808::setNoiseDecay(float x)
{
    noiseDecay = clampInput(x, 0.0f, 1.0f);
}

void Snare808::tick(float* pair)
{
    // c2 scales the noise release rate, so noiseDecay sets how long the noise lasts.
    const float p = pitchFactor(1.0f - noiseDecay);
    const float c2 = p * p;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        accentLevel = isAccentedHit(pendingVelocity) ? usableAccent(accent) : 0.0f;
        noiseEnvelope = 0.0f;
        noiseStage = 0;
        tablePosition = 0.0f;
        pendingVelocity = 0;
    }

    // The counter advances in control steps.
    if (double(sampleCounter) > 2.0 * globalSampleRate)
        return;

    const float a = interpolateSample16(tablePosition, body1.get(), kBodyLength);
    const float b = interpolateSample16(tablePosition, body2.get(), kBodyLength);
    // heldValue comes from the previous control step. At tone 0.25 the bodies mix as 0.75a +
    // 0.25b, and snappy 0 removes the noise.
    const float v = a * (1.0f - tone) + tone * b + heldValue * 5.0f * snappy * (accentLevel * 0.6f + 1.0f);

    if (advanceControlPhase()) {
        noiseFilter.process(0.1f * sharedNoiseSample);
        const float x = noiseFilter.band * noiseEnvelope + denormalGuard;
        lowStage.step(x, 0.1f);
        // highStage follows what lowStage leaves out, and its output becomes the held noise.
        highStage.step(x - lowStage.value, 0.15f);
        heldValue = highStage.value;

        if (noiseStage == 0) {
            // The noise attack needs about 198 steps to pass 0.99.
            noiseEnvelope += 0.005f;
            if (noiseEnvelope > 0.99f)
                noiseStage = 1;
        } else if (noiseStage == 1) {
            // The base release coefficient is 0.000525, multiplied by c2.
            noiseEnvelope += (noiseGuard - noiseEnvelope) * 0.75f * 0.0007f * c2;
            noiseGuard = -noiseGuard;
        }
        countSample();
        nextGuard();
    }

    // The bodies advance on every tick, not only on control steps.
    tablePosition += float(globalRateRatio);

    const double out = double(v) * 3.0 * double(level) * (2.0 * double(accentLevel) + 1.0);
    pair[0] += float(out);
    pair[1] += float(out);
}

} // namespace kqv
