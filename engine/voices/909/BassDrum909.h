#pragma once
// The 909 bass drum: a one-cycle body sample played at a falling speed and a
// click sample, through amplitude, pitch, low-pass and noise envelopes.
//
// Buffers: the voice owns its two sample buffers, the body cycle (0) and the
// click (1). It creates both, empty, at construction. Before playback they can
// be filled in place through getSampleBuffer(i); at any time a complete new
// buffer can be handed over with setSampleBuffer(i, buffer), which takes
// ownership and publishes it atomically (the replaced buffer is freed later,
// off the audio thread). A voice whose body holds no samples is silent.

#include "dsp/ExpSmoother.h"
#include "dsp/Generator.h"
#include "samples/SwappableSampleBuffer.h"

#include <memory>

namespace kqv {

class BassDrum909 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: no body cycle is loaded and no hit is
    // pending. With a body loaded the voice always runs its filters.
    bool isAtRest() const
    {
        const SampleBuffer* cycle = body.current();
        return pendingVelocity == 0 && (cycle->data == nullptr || cycle->length <= 0);
    }
    static constexpr int kBodyBuffer = 0;
    static constexpr int kClickBuffer = 1;

    BassDrum909();
    ~BassDrum909() override;

    using Generator::tick;
    // Adds one sample to out[0] and out[1].
    void tick(float* stereoOut);

    void setPitch(float value) { pitch = value; }
    void setClickLevel(float value) { clickLevel = value; }
    void setDecay(float value) { decay = value; }
    void setSweep(float value) { sweep = value; }

    // The body (0) or click (1) buffer, for filling before playback; null for
    // any other index. The voice keeps ownership.
    SampleBuffer* getSampleBuffer(int i);
    // Replaces the body (0) or click (1) buffer; the voice takes ownership.
    // Other indices are ignored (and the buffer freed). Not for the audio thread.
    void setSampleBuffer(int i, std::unique_ptr<SampleBuffer> buffer);

private:
    float bodyValue(const SampleBuffer& body) const;

    float pitch = 0.0f;
    float clickLevel = 0.0f;
    float decay = 1.0f;
    float sweep = 0.5f;

    SwappableSampleBuffer body;
    SwappableSampleBuffer click;

    float position = 0.0f;
    float clickPosition = 0.0f;
    float velocityMemory = 0.0f;
    int ampStage = 0;
    ExpSmoother amp;
    ExpSmoother pitchEnv, sweepEnv, lowpassEnv, noiseEnv, releaseScale;
    ExpSmoother clickSmooth, bodySmooth, noiseSmooth, highSmooth, outSmooth;
    float ramp = 0.1f;
    float elapsed = 0.0f;
};

} // namespace kqv
