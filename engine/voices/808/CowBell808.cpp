/*
 * Plays a stored recording through two band-pass sections whose outputs are mixed back in by an
 * amount set by tone, under an exponential decay. Tune sets one playback speed that drives both
 * the table position and the counter, which advances once per whole table step. The recording is
 * copied into an owned buffer at construction. A pending velocity rewinds it and resets the
 * envelope and the accent gain.
 */
#include "voices/808/CowBell808.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/Sample16.h"
#include "voices/common/VoiceInput.h"

#include <algorithm>
#include <cmath>

namespace kqv {

static_assert(kqvtables::cowBell808RecordingLength == CowBell808::kRecordingLength, "cow bell recording length");

CowBell808::CowBell808()
    : recording(new int16_t[kRecordingLength]), stateMatrix(new StateMatrix16)
{
    std::copy(kqvtables::cowBell808Recording, kqvtables::cowBell808Recording + kRecordingLength, recording.get());
    stateMatrix->reset();
    sampleCounter = kIdleSampleCounter;
    tablePosition = float(kRecordingLength);
    section1.q = 0.407f;
    section2.q = 0.47f;
}

CowBell808::~CowBell808() = default;

void CowBell808::setTune(float x)
{
    tune = clampInput(x, -1.0f, 2.0f);
}

void CowBell808::setTone(float x)
{
    // Below 0 the first section's frequency would turn negative and unstable.
    tone = clampInput(x, 0.0f, 2.0f);
}

void CowBell808::setDecay(float x)
{
    // Above 1 the envelope would grow.
    decay = clampInput(x, 0.0f, 1.0f);
}

void CowBell808::tick(float* pair)
{
    const float b = speedCache.get([](float t) { return std::pow(2.0f, (t - 0.5f) * 2.0f); }, tune);
    const float toneOffset = (tone - 0.5f) * 1.3f;
    // a is zero at tone 0.5, where both sections drop out of the mix; at tone 0 or 1 it is about
    // 0.42.
    const float a = toneOffset * toneOffset;
    section1.f = tone * 0.5f + 0.065f;
    section2.f = 0.67f - tone * 0.1f;
    const double ratio = globalRateRatio;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        tablePosition = 0.0f;
        accentGain = accentGain + (1.0f - accentGain) * 0.92f;
        if (isAccentedHit(pendingVelocity))
            accentGain = 2.0f * usableAccent(accent) + 1.0f;
        envelope = 1.0;
        pendingVelocity = 0;
    }

    // The counter counts table steps: one each time the phase, which grows
    // by the playback speed, passes 1.
    if (double(sampleCounter) > 3.0 * globalSampleRate)
        return;
    controlPhase += b * float(ratio);
    // The loop lets a speed above 1 count more than one step per tick: b of 2 counts two.
    while (controlPhase >= 1.0f) {
        controlPhase -= 1.0f;
        countSample();
    }

    const double r = decayRateCache.get(
        [](float d, double n) { return std::pow(1.0 - (1.0 - double(d)) * 0.0005, n); }, decay, ratio);
    envelope += (1.0 - r) * (envelopeGuard - envelope);
    envelopeGuard = -envelopeGuard;

    const float in = interpolateSample16(tablePosition, recording.get(), kRecordingLength) + nextGuard();
    tablePosition += b * float(ratio);

    section1.process(in);
    // Each section's band output is added back to its own input, so the chain stays a sum of the
    // dry signal and the filtered parts.
    const float d2 = section1.band * 5.0f * a + in;
    section2.process(d2);
    const float out = float(double(section2.band * 5.0f * a + d2 + nextGuard()) * envelope) * accentGain * level;
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
