/*
 * Synthesizes an 808 tom or conga. A hit resets the quadrature pair, sets the frequency to the
 * start plus an accent boost, and lifts both envelopes. Each control step moves the envelopes
 * (attack for the first 200 counted steps, then decay), glides the frequency toward its end value,
 * and for toms holds low-passed noise. Every tick rotates the oscillator, mixes the sine with the
 * held noise, and smooths the mix through two one-pole stages.
 */
#include "voices/808/Perc808.h"

#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "voices/common/CoupledOscillator.h"
#include "voices/common/VoiceInput.h"

#include <cmath>

namespace kqv {

namespace {

struct PercType {
    float start, end, accentBoost, glide, decayA;
    float decayB; // < 0: keep the current value
    float envelopeAccentBoost;
    float gain;   // < 0: keep the current value
};

// Rows are indexed by type; a negative decayB or gain leaves the current value in place.
constexpr PercType kPercTypes[6] = {
    {105.0f, 100.0f, 20.0f, 0.0002f, 0.00027272728f, 0.00022727273f, 1.0f, -1.0f}, // low tom
    {235.0f, 230.0f, 20.0f, 0.0007f, 0.00035f, -1.0f, 1.5f, -1.0f},                 // low conga
    {162.0f, 155.0f, 30.0f, 0.0006f, 0.0006f, 0.00048f, 0.6f, 3.0f},                // mid tom
    {330.0f, 322.0f, 35.0f, 0.001f, 0.0004f, -1.0f, 0.6f, 2.5f},                    // mid conga
    {228.0f, 220.0f, 44.0f, 0.00084f, 0.0006f, 0.0005f, 1.5f, 3.5f},                // high tom
    {479.0f, 474.2f, 39.0f, 0.001f, 0.0007f, -1.0f, 1.5f, 3.0f},                    // high conga
};

} // namespace

Perc808::Perc808()
{
    sampleCounter = kIdleSampleCounter;
    noiseFilter.f = 0.02f;
    noiseFilter.q = 1.0f;
    setType(0);
}

void Perc808::setTune(float x)
{
    tune = clampInput(x, -1.0f, 2.0f);
}

float Perc808::getTune()
{
    return tune;
}

void Perc808::setType(int newType)
{
    // These defaults repeat row 5, so an out-of-range type behaves as a high conga with decayB and
    // gain left as they were.
    startFrequency = 479.0f;
    endFrequency = 474.2f;
    accentBoost = 39.0f;
    glideCoef = 0.001f;
    decayA = 0.0007f;
    envelopeAccentBoost = 0.6f;
    if (newType >= 0 && newType < 6) {
        const PercType& row = kPercTypes[newType];
        startFrequency = row.start;
        endFrequency = row.end;
        accentBoost = row.accentBoost;
        glideCoef = row.glide;
        decayA = row.decayA;
        if (row.decayB >= 0.0f)
            decayB = row.decayB;
        envelopeAccentBoost = row.envelopeAccentBoost;
        if (row.gain >= 0.0f)
            gain = row.gain;
    }
    // The frequency is reset only on a change of type, so setting the same type again leaves a
    // glide running.
    if (newType != type) {
        type = newType;
        frequency = startFrequency;
    }
}

int Perc808::getType()
{
    return type;
}

void Perc808::setDecay(float x)
{
    decay = clampInput(x, -1.0f, 2.0f);
}

void Perc808::tick(float* pair)
{
    // Dividing by three narrows the pitch range of tune.
    const float p = pitchFactor(tune / 3.0f);
    // f is 1 at decay 0.5, 2 at decay 0 and 0.5 at decay 1, so a higher decay slows both falls.
    const float f = decayFactorCache.get([](float d) { return std::pow(2.0f, (0.5f - d) * 2.0f); }, decay);
    const float ratio = float(globalRateRatio);

    if (pendingVelocity != 0) {
        c = 1.0;
        s = 0.0;
        sampleCounter = 0;
        // Velocity scales the accent. Example: velocity 3 with usableAccent at 0.5 gives 1.0,
        // which starts a high tom at 228 + 44 = 272 Hz.
        accentLevel = isAccentedHit(pendingVelocity) ? float(pendingVelocity - 1) * usableAccent(accent) : 0.0f;
        stage = 0;
        frequency = startFrequency + accentBoost * accentLevel;
        // Both envelopes start above 0.4 by the accent boost and relax back toward 0.4 during the
        // attack.
        envelopeA = envelopeB = 0.4f + envelopeAccentBoost * accentLevel;
        pendingVelocity = 0;
    }

    // The counter advances in control steps.
    if (double(sampleCounter) > 3.0 * globalSampleRate)
        return;

    if (advanceControlPhase()) {
        if (stage == 0) {
            envelopeA += (guardA + 0.4f - envelopeA) * 0.01f;
            envelopeB += (guardB + 0.4f - envelopeB) * 0.01f;
            if (sampleCounter > 200)
                stage = 1;
        } else {
            envelopeA += (guardA - envelopeA) * f * decayA;
            envelopeB += (guardB - envelopeB) * f * decayB;
        }
        guardA = -guardA;
        guardB = -guardB;

        float noise = 0.0f;
        // Congas add no noise, so their heldValue is always 0.
        if (isTom()) {
            noiseFilter.process(sharedNoiseSample);
            noise = noiseFilter.low * noiseLevel;
        }
        frequency += (nextGuard() + endFrequency - frequency) * glideCoef;
        countSample();
        heldValue = noise;
    }

    // k is capped at kMaxStep. Updating s with the new c keeps the pair circling without growing,
    // as long as k stays small.
    double k = double(frequency) * double(p) * 0.8 * double(ratio) * CoupledOscillator::K;
    if (k > CoupledOscillator::kMaxStep)
        k = CoupledOscillator::kMaxStep;
    c = c - s * k;
    s = s + c * k;

    // The sine follows envelopeA and the held noise follows envelopeB.
    const float x = float(c) * envelopeA + heldValue * envelopeB;
    // Both smoothing stages use a coefficient scaled by the rate ratio.
    const float w = ratio * 0.4f;
    out1.step(x, w);
    out2.step(out1.value, w);

    const float out = (out2.value + nextGuard()) * gain * level;
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
