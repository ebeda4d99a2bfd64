#pragma once
// The 909 hand clap: band- and high-passed noise opened by a train of short
// envelope bursts, then a longer reverberant tail.

#include "dsp/ADEnvelope.h"
#include "dsp/Generator.h"
#include "dsp/SvfSection.h"

namespace kqv {

class Clap909 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 7.0 * globalSampleRate;
    }
    // Control steps after the hit at which the bursts start.
    static constexpr int kBurstSteps[4] = {0, 516, 1066, 1441};
    // From this control step on the tail takes over.
    static constexpr int kTailStep = 2001;

    Clap909();

    using Generator::tick;
    // Adds one sample to out[0] and out[1].
    virtual void tick(float* stereoOut);
    virtual void setAttackRate(float value);
    virtual void setTone(float value);

private:
    float attackRate = 1.0f;
    float toneValue = 1.0f; // stored only
    ADEnvelope envA, envB, envC;
    float attackA = 0.01f, attackB = 0.01f;
    float decayA = 0.01f, decayB = 0.01f;
    float noiseTone = 1.0f;
    float velocityMemory = 0.0f;
    SvfSection bandFilter;
    SvfSection highFilter;
    float smoothS = 0.0f, smoothO = 0.0f;
    float guardS = 1e-8f, guardO = 1e-8f;
};

} // namespace kqv
