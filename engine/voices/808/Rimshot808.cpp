/*
 * Synthesizes an 808 rim shot. A hit restarts three sine oscillators and the click playback, and
 * lifts the partial amplitudes. Every tick sums the partials, soft-clips them, applies the
 * envelope, and splits the result with two one-pole stages. While the click position is inside the
 * table, the output is the interpolated click; after that it is the high-passed partials. Control
 * steps update the envelope and the partial amplitudes.
 */
#include "voices/808/Rimshot808.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/Sample16.h"
#include "dsp/SharedTables.h"
#include "dsp/SoftClip.h"
#include "voices/common/VoiceInput.h"

namespace kqv {

// Ties the generated click to kClickLength, which bounds playback.
static_assert(kqvtables::rimshot808ClickLength == Rimshot808::kClickLength, "rim shot click length");

namespace {
constexpr float kPartials[3] = {450.0f, 861.0f, 1744.0f};
// Per control step decay of each partial's amplitude: ln 10 / (44100 t) for
// a fall by a factor of ten in t = 20, 45 and 5 ms.
constexpr double kLn10 = 2.302585092994046;
// For 20 ms this gives 2.302585 / 882 ≈ 0.00261 per control step.
constexpr float kPartialDecays[3] = {float(kLn10 / (44100.0 * 0.02)), float(kLn10 / (44100.0 * 0.045)),
                                     float(kLn10 / (44100.0 * 0.005))};
} // namespace

Rimshot808::Rimshot808() : clickTable(makeSample16(kqvtables::rimshot808Click, kClickLength))
{
    sampleCounter = kIdleSampleCounter;
    // Starting at the end of the click keeps the first ticks on the oscillator path.
    clickPosition = float(kClickLength);
}

Rimshot808::~Rimshot808() = default;

void Rimshot808::setMode(int value)
{
    mode = value;
}

int Rimshot808::getMode()
{
    return mode;
}

void Rimshot808::setSpare(float x)
{
    spare = x;
}

void Rimshot808::setTune(float x)
{
    tune = clampInput(x, -1.0f, 2.0f);
}

void Rimshot808::tick(float* pair)
{
    // At tune 0.5 the argument is 0.
    const float d = pitchFactor((tune - 0.5f) * 2.0f);
    const double ratio = globalRateRatio;
    for (int i = 0; i < 3; ++i)
        oscillators[i].increment = double(d * kPartials[i]) * ratio;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        for (auto& o : oscillators)
            o.restart();
        accentLevel = isAccentedHit(pendingVelocity) ? usableAccent(accent) : 0.0f;
        envelope = 0.0f;
        envelopeStage = 0;
        clickPosition = 0.0f;
        // Partials 0 and 2 start at 1 + accentLevel; partial 1 starts at half of that.
        amplitudes[0] = amplitudes[2] = accentLevel + 1.0f;
        amplitudes[1] = (accentLevel + 1.0f) * 0.5f;
        pendingVelocity = 0;
    }

    if (double(sampleCounter) > 3.0 * globalSampleRate)
        return;

    float m = 0.0f;
    for (int i = 0; i < 3; ++i)
        m += float(oscillators[i].next()) * amplitudes[i];
    // Scaling by 10 around the soft clip limits only the peaks.
    const float v = softClip(m * 10.0f) / 10.0f * envelope;

    lowStage.step(v, 0.05f);
    highStage.step(v - lowStage.value, 0.05f);

    float source;
    // The oscillators keep running during the click; only the source of the output switches.
    if (clickPosition < float(kClickLength))
        source = interpolateSample16(clickPosition, clickTable.get(), kClickLength);
    else
        source = (v - lowStage.value - highStage.value) * 10.0f;

    if (advanceControlPhase()) {
        if (envelopeStage == 0) {
            envelope += 0.01f;
            if (envelope > 0.99f)
                envelopeStage = 1;
        } else if (envelopeStage == 1) {
            // An accent of 1 slows the decay coefficient from 0.007 to 0.006.
            envelope += (guard - envelope) * (0.007f - accentLevel * 0.001f);
        }
        for (int i = 0; i < 3; ++i)
            amplitudes[i] += (guard - amplitudes[i]) * kPartialDecays[i];
        guard = -guard;
    }

    countSample();
    // tune also sets the click's playback speed.
    clickPosition += d * float(ratio);

    const float out = (source + nextGuard()) * level * (2.0f * accentLevel + 1.0f);
    pair[0] += out;
    pair[1] += out;
}

} // namespace kqv
