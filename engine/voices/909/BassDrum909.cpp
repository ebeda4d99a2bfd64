/*
 * Renders the 909 bass drum one sample at a time. On each tick it reads the click at an integer
 * position and interpolates the body cycle at a position whose speed follows pitch, boosted by a
 * decaying pitch envelope. The smoothed click is subtracted from the body, shared noise is added,
 * and the sum goes through a three-stage amplitude envelope and a high boost. The same value is
 * added to both channels. A pending velocity restarts every envelope and position on the next
 * tick, and the buffers are read through each slot's current().
 */
#include "voices/909/BassDrum909.h"

#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"

#include <algorithm>

namespace kqv {

BassDrum909::BassDrum909() = default;
BassDrum909::~BassDrum909() = default;

// The pointer stays owned by the swappable slot, and a later setSampleBuffer on the same index
// replaces what it points to.
SampleBuffer* BassDrum909::getSampleBuffer(int i)
{
    if (i == kBodyBuffer)
        return body.get();
    if (i == kClickBuffer)
        return click.get();
    return nullptr;
}

void BassDrum909::setSampleBuffer(int i, std::unique_ptr<SampleBuffer> buffer)
{
    if (i == kBodyBuffer)
        body.replace(std::move(buffer));
    else if (i == kClickBuffer)
        click.replace(std::move(buffer));
}

// Six-point interpolation of the body around position; 0 near the ends of
// the cycle, where the six points would leave the buffer.
float BassDrum909::bodyValue(const SampleBuffer& cycle) const
{
    // The negated test also rejects a NaN position.
    if (!(position >= 0.0f) || position >= float(cycle.length))
        return 0.0f;
    const int k = int(position);
    // This keeps y[-2]..y[3] inside the buffer. Since k must be at least 4 and at most length - 8,
    // a body shorter than 12 samples always gives 0.
    if (!(k > 3 && k < cycle.length - 7))
        return 0.0f;
    const float* y = cycle.data.get() + k;
    // t runs from -0.5 to 0.5 around the midpoint between y[0] and y[1].
    const float t = position - float(k) - 0.5f;
    // Even (sum) and odd (difference) pairs of the points on either side of that midpoint feed a
    // cubic in t, which is evaluated by Horner's rule.
    const float e1 = y[0] + y[1], o1 = y[0] - y[1];
    const float e2 = y[-1] + y[2], o2 = y[-1] - y[2];
    const float e3 = y[-2] + y[3], o3 = y[-2] - y[3];
    const float c0 = e3 / 96.0f - 3.0f * e2 / 32.0f + 7.0f * e1 / 12.0f;
    const float c1 = 7.0f * o2 / 48.0f - 4.0f * o1 / 3.0f - o3 / 48.0f;
    const float c2 = 3.0f * e2 / 8.0f - e1 / 3.0f - e3 / 24.0f;
    const float c3 = o3 / 12.0f - 7.0f * o2 / 12.0f + 4.0f * o1 / 3.0f;
    return ((c3 * t + c2) * t + c1) * t + c0;
}

void BassDrum909::tick(float* stereoOut)
{
    const SampleBuffer* cycle = body.current();
    // The pending hit is dropped here rather than kept, so it cannot play once a body arrives
    // later.
    if (cycle->data == nullptr || cycle->length <= 0) {
        pendingVelocity = 0; // without a body there is nothing to play
        return;
    }
    const SampleBuffer* clickBuffer = click.current();
    const double n = globalRateRatio;

    if (pendingVelocity != 0) {
        const int v = pendingVelocity;
        // A velocity of 2 or more is stored as is; a lower one scales the previous memory, so
        // memory 2 with decay 1 becomes 0.2.
        velocityMemory = (v >= 2) ? float(v) : velocityMemory * 0.1f * decay;
        ampStage = 0;
        amp.value = 0.0;
        position = 0.0f;
        clickPosition = 0.0f;
        ramp = 0.0f;
        elapsed = 0.0f;
        pitchEnv.value = 1.0;
        noiseEnv.value = 1.0;
        lowpassEnv.value = 1.0;
        releaseScale.value = 1.0;
        sweepEnv.value = 1.0;
        pendingVelocity = 0;
    }

    float clickSample = 0.0f;
    if (clickBuffer->data != nullptr && clickPosition >= 0.0f && clickPosition < float(clickBuffer->length))
        clickSample = clickBuffer->data[int(clickPosition)];
    clickSmooth.next(double(clickLevel) * 4.0 * clickSample, 0.5, n);

    const float value = bodyValue(*cycle);

    // lowpassEnv falls from 1 toward 0 after a hit, so the body's smoothing coefficient shrinks
    // from 0.33 and the body darkens over time.
    bodySmooth.next(double(value) - clickSmooth.value, 0.33 * lowpassEnv.value, n);
    lowpassEnv.next(0.0, 0.0001, n);

    noiseSmooth.next(double(sharedNoiseSample) * noiseEnv.value * 0.02, 0.3, n);
    noiseEnv.next(0.0, 0.008, n);
    const double sum = bodySmooth.value + noiseSmooth.value;

    // The gain is taken before the stage update, so each tick uses the previous tick's amp.
    const double a = std::clamp(amp.value, -1.0, 1.0);
    if (ampStage == 0) {
        // Linear attack: at a rate ratio of 1, amp climbs 0.1 per sample and reaches 1 after 10
        // samples.
        amp.value += n * 0.1;
        if (amp.value > 1.0) {
            amp.value = 1.0;
            ampStage = 1;
        }
    } else if (ampStage == 1) {
        amp.next(0.0, 0.0001 * releaseScale.value, n);
        if (amp.value < 0.0)
            amp.value = 0.0;
        // The hold stage ends once elapsed, counted in rate-scaled samples, passes 2500.
        if (elapsed > 2500.0f)
            ampStage = 2;
    } else {
        // With decay 1, d = 1 and the coefficient is 0.0002; with decay 0, d = 0 and it is 0.003.
        const double d = 2.0 * (1.0 - 1.0 / (double(decay) + 1.0));
        amp.next(0.0, (1.0 - d) * 0.003 + d * 0.0002, n);
    }

    const double s = sweep;
    pitchEnv.next(0.0, ((1.0 - s) * 0.0015 + s * 0.000504) * sweepEnv.value, n);
    sweepEnv.next(1.0 - s, 0.00002, n);
    if (pitchEnv.value < 0.0)
        pitchEnv.value = 0.0;

    // With sweep 0.5 and pitchEnv 1 at a hit, the factor is 3 x 1 + 1 = 4 times the base speed,
    // falling toward 1 times as pitchEnv decays.
    position += float(double(pitchFactor(pitch)) * ((2.0 * (1.0 - s) + 4.0 * s) * pitchEnv.value + 1.0) * n);
    clickPosition += float(n);
    // Past the end the cycle restarts from 0, so the body loops.
    if (position > float(cycle->length))
        position = 0.0f;

    highSmooth.next(sum, 0.5, n);
    // ramp is reset to 0 at a hit and closes 10% of the gap to 1 each tick, so the output smoother
    // opens gradually.
    ramp += (1.0f - ramp) * 0.1f;
    // Adding 3 times the part of sum above highSmooth lifts the highs; the accented velocity
    // raises the gain above 1.
    outSmooth.next((2.0 * velocityMemory * accent + 1.0) * a * (sum + 3.0 * (sum - highSmooth.value)), ramp, n);
    elapsed += float(n);

    const float out = float(double(level) * 0.75 * outSmooth.value);
    stereoOut[0] += out;
    stereoOut[1] += out;
}

} // namespace kqv
