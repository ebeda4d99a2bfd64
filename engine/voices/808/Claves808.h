#pragma once
// 808 claves: one sine at 2.4 kHz under a short decaying envelope.

#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "voices/common/CoupledOscillator.h"

#include <cstdint>

namespace kqv {

class Claves808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 2.0 * globalSampleRate;
    }
    Claves808();

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    virtual void tick(float* pair);
    virtual void setTune(float x);  // 0.5 nominal; 1 is an octave up
    virtual void setDecay(float x); // 0.5 nominal; higher is shorter

    float tune = 0.5f;
    float decay = 0.5f;
    float accentLevel = 0.0f;

private:
    LastResultCache<float> speedCache;
    LastResultCache<float> decayFactorCache;
    CoupledOscillator oscillator;
    float envelope = 0.0f;
    int32_t envelopeStage = 1; // 0 attack, 1 decay
    float guard = 1e-8f;
};

} // namespace kqv
