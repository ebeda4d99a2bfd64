#pragma once
// The 606 bass drum: two rotating sine pairs an octave apart (65 and 130 Hz
// at middle tune) under two decays, soft-clipped and smoothed, plus a click.

#include "dsp/ADEnvelope.h"
#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "voices/common/RotatingSinePair.h"

#include <cstdint>
#include <memory>

namespace kqv {

class Bd606 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 4.0 * globalSampleRate;
    }
    static constexpr int kClickLength = 832;

    Bd606();
    ~Bd606() override;

    using Generator::tick;
    // Adds the sample to out[0] and out[1] and returns it; 0 once past the
    // voice's time limit.
    virtual float tick(float* stereoOut);
    virtual void setClickLevel(float value);
    virtual void setDecay(float value);
    virtual void setTune(float value);

private:
    LastResultCache<float> decayFactorCache;
    float tune = 0.5f;
    float clickLevel = 0.5f;
    float decay = 0.5f;
    float drive = 1.0f;

    std::unique_ptr<int16_t[]> clickTable;
    float clickPosition = float(kClickLength); // past the end until a hit
    RotatingSinePair osc1, osc2;
    ADEnvelope envA, envB;
    float accentLevel = 0.0f;
    float y1 = 0.0f, y2 = 0.0f;
    float guard1 = 1e-8f, guard2 = 1e-8f;
};

} // namespace kqv
