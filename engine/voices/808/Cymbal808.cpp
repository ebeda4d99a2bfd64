/*
 * Synthesizes an 808-style cymbal. A pending hit restarts three envelopes and moves the accent
 * memory toward the current accent. On each control step that advanceControlPhase allows, six
 * pulse waves are summed and band-passed, and a looped noise recording is smoothed. These feed
 * three high-passed paths, each under its own envelope: noise, smoothed pulses, and raw pulses.
 * The paths are mixed by tone, six narrow resonators are added, a running average is removed, and
 * the result is held. Every tick scales the held value and adds it to both channels. The setters
 * only clamp or store values, and tick does not read mode.
 */
#include "voices/808/Cymbal808.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "voices/common/VoiceInput.h"

#include <algorithm>

namespace kqv {

// Ties the generated table to kNoiseLength, which the copy in the constructor and the wrap of
// noiseIndex both rely on.
static_assert(kqvtables::cymbal808NoiseLength == Cymbal808::kNoiseLength, "cymbal noise length");

namespace {

// Oscillator frequencies in Hz; each runs at twice this rate.
constexpr float kFrequencies[6] = {202.0202f, 119.04762f, 212.76596f, 148.80952f, 303.0303f, 177.30496f};
// A phase above 0.67 gives +1, so each pulse is high for about a third of its period.
constexpr float kPulseThreshold = 0.67f;
// These are the first arguments to BiquadFilter::bandPass for the six resonators, each built with
// the same 0.03 second argument.
constexpr double kResonatorCentres[6] = {0.42, 0.84, 0.952, 1.05, 1.148, 0.2721};

float clampUnit(float x)
{
    return std::clamp(x, -1.0f, 1.0f);
}

} // namespace

// The recording is copied into a buffer the voice owns, and the read position wraps within that
// buffer.
Cymbal808::Cymbal808() : noise(new int16_t[kNoiseLength])
{
    std::copy(kqvtables::cymbal808Noise, kqvtables::cymbal808Noise + kNoiseLength, noise.get());
    sampleCounter = kIdleSampleCounter;
    squareBand = BiquadFilter::bandPass(1.0, 1.0);
    noiseHigh = BiquadFilter::highPass(0.22, 1.5);
    secondHigh = BiquadFilter::highPass(1.0, 1.5);
    thirdHigh = BiquadFilter::highPass(1.5, 0.5);
    for (int i = 0; i < 6; ++i)
        resonators[i] = BiquadFilter::bandPass(kResonatorCentres[i], 0.03);
}

Cymbal808::~Cymbal808() = default;

void Cymbal808::setTone(float x)
{
    tone = clampInput(x, -1.0f, 2.0f);
}

void Cymbal808::setDecay(float x)
{
    decay = clampInput(x, -1.0f, 2.0f);
}

void Cymbal808::setMode(int value)
{
    mode = value;
}

void Cymbal808::tick(float* pair)
{
    // Scales the decay-stage rate of every envelope, so decay sets how fast each path fades.
    const float l = 2.0f * pitchFactor(1.0f - decay);

    // Example of the accent memory: from 0, an accented hit where usableAccent returns 0.5 moves
    // it to 0.45. A plain hit moves it 80% of the way back toward zero.
    if (pendingVelocity != 0) {
        sampleCounter = 0;
        if (isAccentedHit(pendingVelocity))
            accentMemory += (localGuard + usableAccent(accent) - accentMemory) * 0.9f;
        else
            accentMemory += (localGuard - accentMemory) * 0.8f;
        // Per envelope, these are the attack coefficient, the starting decay coefficient and a
        // linear fall per step.
        constexpr float attacks[3] = {0.000575f, 0.1f, 0.5f};
        constexpr float decays[3] = {1e-5f, 5e-5f, 5e-4f};
        constexpr float decrements[3] = {1e-7f, 2e-7f, 1e-7f};
        for (int i = 0; i < 3; ++i) {
            envelopes[i].stage = 0;
            envelopes[i].attack = attacks[i];
            envelopes[i].decay = decays[i];
            envelopes[i].decrement = decrements[i];
        }
        mixGains[0] = 2.0f;
        mixGains[1] = 8.0f;
        mixGains[2] = 25.0f;
        pendingVelocity = 0;
    }

    // Past 12 seconds the voice only counts samples, which keeps isAtRest true until the next hit.
    if (double(sampleCounter) > 12.0 * globalSampleRate) {
        countSample();
        return;
    }

    if (advanceControlPhase()) {
        // Envelopes: exponential attack and decay, then a small linear fall.
        constexpr float stageEnds[3] = {0.999f, 0.99f, 0.99f};
        for (int i = 0; i < 3; ++i) {
            CymbalEnvelope& e = envelopes[i];
            if (e.stage == 0) {
                // The attack rises toward 1 by a fixed fraction each step. Envelope 2 at 0.5 per
                // step exceeds 0.99 after seven steps (1 - 0.5^7 ≈ 0.992).
                e.value += (localGuard + 1.0f - e.value) * e.attack;
                if (e.value > stageEnds[i])
                    e.stage = 1;
            } else if (e.stage == 1) {
                e.value += (localGuard - e.value) * e.decay * l;
                // Only envelopes 0 and 1 are clamped here; envelope 2 is floored at zero by the
                // loop that follows.
                if (i < 2 && e.value < 0.0f)
                    e.value = 0.0f;
            }
        }
        // The decay coefficients drift toward 1e-5, so each fall slows over time. Envelope 2
        // starts ten times faster than envelope 1 and drifts thirteen times faster.
        envelopes[0].decay += (localGuard + 1e-5f - envelopes[0].decay) * 1.25e-5f;
        envelopes[1].decay += (localGuard + 1e-5f - envelopes[1].decay) * 1.25e-5f;
        envelopes[2].decay += (localGuard + 1e-5f - envelopes[2].decay) * 1.625e-4f;
        for (CymbalEnvelope& e : envelopes) {
            e.value -= e.decrement;
            if (e.value < 0.0f)
                e.value = 0.0f;
            e.value += localGuard;
        }
        // The guard flips sign each step, so its tiny additions roughly cancel.
        localGuard = -localGuard;

        float squares[6];
        for (int i = 0; i < 6; ++i) {
            // The phase step is fixed per control step, at most about 0.014, so a single
            // subtraction is enough to wrap it.
            phases[i] += kFrequencies[i] * 2.0f / 44100.0f;
            if (phases[i] > 1.0f)
                phases[i] -= 1.0f;
            squares[i] = phases[i] > kPulseThreshold ? 1.0f : -1.0f;
        }
        const float squareSum =
            squares[0] + squares[1] + squares[2] + 0.8f * (squares[3] + squares[4] + squares[5]);
        const float u = squareBand.process(squareSum);

        // Doubling before the clamp makes loud noise samples clip at ±1.
        const float n = clampUnit(float(noise[noiseIndex]) / 32767.0f * 2.0f);
        if (++noiseIndex >= kNoiseLength)
            noiseIndex = 0;
        noiseLow += (n + localGuard - noiseLow) * 0.25f;
        const float c = noiseHigh.process(noiseLow * envelopes[0].value + localGuard);

        // The pulse band output is amplified by five, clipped, then smoothed with coefficient 0.4.
        secondLow += (clampUnit(u * 5.0f) + localGuard - secondLow) * 0.4f;
        const float d = secondHigh.process(secondLow * envelopes[1].value + localGuard);

        const float e = thirdHigh.process(clampUnit(u) * envelopes[2].value + localGuard);

        // At tone 0 the mix is 2c + 8d. At tone 1 it is 0.6c + 8d + 25e, so tone trades noise for
        // raw pulses.
        const float m = (1.0f - 0.7f * tone) * c * mixGains[0] + d * mixGains[1] + e * mixGains[2] * tone + localGuard;

        float sum = m;
        // Each resonator is fed the same m in parallel, and its output is added to the dry mix.
        for (BiquadFilter& r : resonators)
            sum += r.process(m);
        sum += localGuard;
        // Subtracting this slow average leaves only the faster movement of sum.
        average += (sum - average) * 0.3f;
        // With an accent memory of 0.45, the factor is 2.8. outputGain also scales the output
        // again when the sample is written.
        heldValue = clampUnit((sum - average) * 0.02f * outputGain * (4.0f * accentMemory + 1.0f));
    }

    // The counter counts every tick, control step or not.
    countSample();

    const float out = (heldValue + localGuard) * 6.75f * outputGain * level;
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
