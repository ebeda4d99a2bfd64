#pragma once
// 808 tom or conga: a gliding quadrature sine under two envelopes; the tom
// types add low-passed noise. setType chooses low, mid or high tom or conga.

#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "dsp/SvfSection.h"
#include "voices/common/OnePoleStage.h"

#include <cstdint>

namespace kqv {

class Perc808 final : public Generator {
public:
    // Types: 0 low tom, 1 low conga, 2 mid tom, 3 mid conga, 4 high tom,
    // 5 high conga.
    Perc808();

    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters, as
    // long as the type stays: a new type also restarts the glide.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 3.0 * globalSampleRate;
    }

    virtual void setTune(float x);
    virtual float getTune();
    virtual void setType(int newType);
    virtual int getType();
    virtual void setDecay(float x);

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    void tick(float* pair);

    double c = 1.0; // cosine part of the oscillator
    double s = 0.0; // sine part
    float frequency = 479.0f;
    float tune = 0.5f;
    float decay = 0.5f;
    int32_t type = -1;
    float envelopeA = 0.0f;
    float envelopeB = 0.0f;
    int32_t stage = 1; // 0 attack, 1 decay
    float accentLevel = 0.0f;
    float noiseLevel = 0.4f;

    // Constants of the current type.
    float startFrequency = 479.0f;
    float endFrequency = 474.2f;
    float accentBoost = 39.0f;
    float glideCoef = 0.001f;
    float decayA = 0.0007f;
    float decayB = 0.0007f;
    float envelopeAccentBoost = 0.6f;
    float gain = 3.0f;

private:
    bool isTom() const { return type == 0 || type == 2 || type == 4; }

    SvfSection noiseFilter;
    float guardA = 1e-5f;
    float guardB = 1e-5f;
    OnePoleStage<float> out1{1e-8f};
    OnePoleStage<float> out2{1e-8f};
    LastResultCache<float> decayFactorCache;
};

} // namespace kqv
