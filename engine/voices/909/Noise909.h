#pragma once
// The 909 snare's noise ("snappy") source: shaped white noise through a
// band-pass chain, with a hold-decay envelope and a release set by tone.

#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "dsp/SvfSection.h"

namespace kqv {

class Noise909 final : public Generator {
public:
    Noise909();

    using Generator::tick;
    // Adds out x gainLeft and out x gainRight to the pair and returns out.
    float tick(float* stereoOut);

    void setSnappy(float value) { snappy = value; }
    void setTone(float value) { tone = value; }
    void setHitLevel(float value) { hitLevel = value; }
    void setOutputGains(float left, float right)
    {
        gainLeft = left;
        gainRight = right;
    }

private:
    LastResultCache<float> rootToneCache;
    LastResultCache<float> envelopeShapeCache;
    // s += (target + guard - s) x k, with a guard whose sign flips.
    float onePole(float& s, float target, float k)
    {
        s += (target + nextGuard() - s) * k;
        return s;
    }

    float snappy = 0.5f;
    float tone = 0.5f;
    float hitLevel = 1.0f;
    float velocityMemory = 0.0f;
    double env = 0.0;
    double envGuard = 1e-5;
    int stage = 2;
    float steps = 0.0f;
    float releaseRate = 0.002f;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;

    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f, s5 = 0.0f;
    float band = 0.0f, low = 0.0f; // the single Chamberlin step
    SvfSection shaper;             // f 0.45, q 0.7
    SvfSection smoother;           // f 0.8, q 0.8
};

} // namespace kqv
