/*
 * Makes one sample of the bass drum per tick. Each tick first derives its pitch and decay from the
 * current settings, then resets the oscillators, envelopes and click on a pending hit. It mixes
 * the two sine pairs under their envelopes, soft-clips them and passes them through two one-pole
 * smoothers. Last, it adds the click table read at the rate ratio.
 */
#include "voices/606/Bd606.h"

#include "GeneratedTables.h"
#include "dsp/GlobalDspState.h"
#include "dsp/Sample16.h"
#include "dsp/SharedTables.h"
#include "dsp/SoftClip.h"

#include <cmath>

namespace kqv {

// The generated click table must have exactly kClickLength samples, or the reads and the end
// position would be off.
static_assert(kqvtables::Bd606ClickLength == Bd606::kClickLength, "606 bass drum click length");

Bd606::Bd606() : clickTable(makeSample16(kqvtables::Bd606Click, kClickLength))
{
    envA.stage = envB.stage = -1; // idle until the first hit
}

Bd606::~Bd606() = default;

void Bd606::setClickLevel(float value)
{
    clickLevel = value;
}

void Bd606::setDecay(float value)
{
    decay = value;
}

void Bd606::setTune(float value)
{
    tune = value;
}

float Bd606::tick(float* stereoOut)
{
    const float ratio = float(globalRateRatio);
    // Tune is centred on 0.5: 0.5 gives an argument of 0, and 1 gives range/12.
    const float pF = pitchFactor((2.0f * range / 12.0f) * (tune - 0.5f));
    // Decay 0.5 gives 1, decay 0 gives 8 and decay 1 gives 0.125, so a lower setting makes the
    // envelopes fall faster.
    const float dF = decayFactorCache.get([](float d) { return std::pow(2.0f, (0.5f - d) * 6.0f); }, decay);
    const float w1 = 65.0f * pF * ratio;
    const float w2 = 130.0f * pF * ratio;
    envA.attackIncrement = 0.1f;
    envA.decayCoefficient = dF * 0.0007f;
    envB.attackIncrement = 0.1f;
    envB.decayCoefficient = dF * 0.002f;

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        // Velocity 1 plays unaccented; 2 or more takes the accent, and g = 2 * accentLevel + 1
        // scales both body and click.
        accentLevel = pendingVelocity < 2 ? 0.0f : accent;
        osc1.restart();
        osc2.restart();
        envA.stage = envB.stage = 0;
        envA.value = envB.value = 0.0f;
        clickPosition = 0.0f;
        pendingVelocity = 0;
    }

    // More than 4 seconds of samples after a hit, the tick adds nothing, which is the same test
    // isAtRest uses.
    if (double(sampleCounter) > 4.0 * globalSampleRate)
        return 0.0f;

    if (advanceControlPhase()) {
        envA.next();
        envB.next();
    }

    const float click = interpolateSample16(clickPosition, clickTable.get(), kClickLength);
    const float g = 2.0f * accentLevel + 1.0f;

    const float x = softClip((envB.value * osc2.s + envA.value * osc1.s) * drive);
    // Dividing by drive undoes the drive's gain, keeping only its clipping; the tiny guard flips
    // sign each sample.
    y1 += ((x / drive) * g * level + guard1 - y1) * 0.1f;
    guard1 = -guard1;
    y2 += (y1 + guard2 - y2) * 0.1f;
    guard2 = -guard2;

    const float out = 2.0f * click * clickLevel * level * g + y2 + nextGuard();

    osc1.rotate(w1);
    osc2.rotate(w2);
    countSample();
    // The click advances by the rate ratio, so it keeps its length in time at any sample rate.
    clickPosition += ratio;

    stereoOut[0] += out;
    stereoOut[1] += out;
    return out;
}

} // namespace kqv
