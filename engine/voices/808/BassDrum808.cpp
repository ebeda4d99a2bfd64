/*
 * Synthesizes a bass drum from a sine whose frequency glides toward endPitch, plus a click table.
 * A pending velocity resets phase, click and counter, and folds the accent into accentGain. The
 * envelope rises for the first 100 counted samples and then decays by decayCoef scaled by the rate
 * ratio. The body and the click each pass two low-pass stages before their sum goes into both
 * channels.
 */
#include "voices/808/BassDrum808.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/Sample16.h"
#include "voices/common/VoiceInput.h"

#include <cmath>

namespace kqv {

static_assert(kqvtables::bassDrum808ClickLength == BassDrum808::kClickLength, "bass drum click length");

BassDrum808::BassDrum808() : clickTable(makeSample16(kqvtables::bassDrum808Click, kClickLength))
{
    sampleCounter = kIdleSampleCounter;
    clickPosition = float(kClickLength);
}

BassDrum808::~BassDrum808() = default;

void BassDrum808::setTune(float x)
{
    // Wide enough for the tune control plus a note's pitch offset.
    tune = clampInput(x, -8.0f, 8.0f);
}

void BassDrum808::setTone(float x)
{
    x = clampInput(x, 0.0f, 1.0f);
    // Squaring refines the low end: x 0 gives 0.1, x 0.5 gives 0.325, and x 1 gives 1.
    tone = 0.1f + 0.9f * x * x;
}

void BassDrum808::setDecay(float x)
{
    decay = clampInput(x, 0.0f, 1.0f);
    const double seconds = (1.0 - decay) * 0.1 + decay;
    // A coefficient per 44.1 kHz sample; the tick scales it to the output
    // rate, so the decay time in seconds holds at every rate.
    decayCoef = decayCache.get([](double t) { return float(std::log(10.0) / (t * 44100.0)); }, seconds);
}

void BassDrum808::tick(float* pair)
{
    // Tune 0.5 gives a factor of 1 and tune 1.5 gives 2.
    const float p = pitchCache.get([](float t) { return float(std::pow(2.0, double(t) - 0.5)); }, tune);
    const double sr = globalSampleRate;
    const double ratio = globalRateRatio;

    if (pendingVelocity != 0) {
        // Every hit after the first restarts from 65 Hz instead of startPitch.
        frequency = hasPlayed ? 65.0f : startPitch;
        sampleCounter = 0;
        // On each hit accentGain moves 92 percent of the way back to 1, so an earlier accent
        // mostly fades: 3 becomes 1.16. An accented hit then multiplies that value.
        accentGain = accentGain + (1.0f - accentGain) * 0.92f;
        if (isAccentedHit(pendingVelocity))
            accentGain = (2.0f * usableAccent(accent) + 1.0f) * accentGain;
        phase = 0.0f;
        clickPosition = 0.0f;
        pendingVelocity = 0;
    }

    if (double(sampleCounter) > 7.0 * sr)
        return;

    const float click = interpolateSample16(clickPosition, clickTable.get(), kClickLength);
    hasPlayed = 1;

    clickLow1.step(2.0 * double(click), double(tone));
    clickLow2.step(clickLow1.value, double(tone));

    const float sine = std::sin(6.2831852f * phase);
    phase += phaseMultiplier * float(frequency / sr) * p;
    if (phase > 1.0f) {
        phase -= 1.0f;
        if (phase > 1.0f) // only with extreme pitches
            phase -= std::floor(phase);
        // Flipping between 1.0015 and its inverse makes alternate cycles run slightly fast and
        // slightly slow.
        phaseMultiplier = 1.0f / phaseMultiplier;
    }

    const float body = accentGain * float(envelope) * level * sine;
    bodyLow1.step(body, 0.3f);
    bodyLow2.step(bodyLow1.value, 0.3f);

    // With glideCoef scaled by ratio like decayCoef, the gap to endPitch shrinks tenfold in about
    // 0.1 s: 85 Hz gliding to 48 Hz leaves 3.7 Hz to go.
    frequency += (endPitch + nextGuard() - frequency) * glideCoef * float(ratio);

    const double g = envelopeGuard;
    envelopeGuard = -envelopeGuard;
    // Attack lasts the first 100 counted samples and rises toward 1; after that the envelope falls
    // toward 0.
    if (sampleCounter < 100)
        envelope += (1.0 + g - envelope) * double(attackCoef);
    else
        envelope += (0.0 + g - envelope) * double(decayCoef) * ratio;

    countSample();

    const double out = clickLow2.value * 0.5 * double(accentGain) * double(level) + double(bodyLow2.value);
    pair[0] += float(out);
    pair[1] += float(out);
    clickPosition += float(ratio);
}

} // namespace kqv
