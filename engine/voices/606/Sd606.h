#pragma once
// The 606 snare: a rotating sine pair sweeping from 450 down to 215 Hz and
// band-passed noise (snappy), each under its own decay, soft-clipped.

#include "dsp/ADEnvelope.h"
#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "dsp/SvfSection.h"
#include "voices/common/RotatingSinePair.h"

namespace kqv {

class Sd606 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 2.0 * globalSampleRate;
    }
    Sd606();

    using Generator::tick;
    // Adds the sample to out[0] and out[1] and returns it; 0 once past the
    // voice's time limit.
    virtual float tick(float* stereoOut);
    virtual void setDecay(float value);
    virtual void setTone(float value); // stored only
    virtual void setTune(float value);
    virtual void setSnappy(float value);

private:
    LastResultCache<float> decayFactorCache;
    float decay = 0.5f;
    float tone = 0.5f;
    float tune = 0.5f;
    float snappy = 0.5f;
    float startFrequency = 450.0f;
    float endFrequency = 215.0f;
    float drive = 0.5f;

    RotatingSinePair osc;
    ADEnvelope envA, envB, envC;
    float accentLevel = 0.0f;
    float noiseGuard = 1e-8f;
    float noiseSmooth = 0.0f;
    SvfSection noiseFilter; // f 0.32, q 0.8
    float heldNoise = 0.0f;
};

} // namespace kqv
