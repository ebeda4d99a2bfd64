#pragma once
// 808 hand clap: band- and high-passed noise under two envelopes that
// restart four times, giving three short claps and a fourth with a long tail.

#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "dsp/SvfSection.h"
#include "voices/common/OnePoleStage.h"

#include <cstdint>

namespace kqv {

class Clap808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 7.0 * globalSampleRate;
    }
    Clap808();

    virtual void setTone(float x);  // 0.5 nominal; higher is brighter
    virtual void setDecay(float x); // 0.5 nominal; lower is longer

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    void tick(float* pair);

    // Control steps after the trigger at which the claps start; the fourth
    // one also switches to the long tail.
    static constexpr int kClapStarts[4] = {0, 488, 1025, 1369};

    float tone = 0.5f;
    float decay = 0.5f;
    float accentLevel = 0.0f;

private:
    LastResultCache<float> decayFactorCache;
    LastResultCache<float> toneFactorCache;
    struct ClapEnvelope {
        float value = 0.0f;
        int32_t stage = 2; // 0 attack, 1 decay, 2 idle
        float attack = 0.0f;
        float decay = 0.0f;
        float guard = 1e-8f;
    };

    void restartEnvelopes();
    static void advance(ClapEnvelope& e, float decayScale);

    ClapEnvelope envelope1, envelope2;
    SvfSection bandFilter;
    SvfSection highFilter;
    OnePoleStage<float> lowStage{1e-8f};
    OnePoleStage<float> outStage{1e-8f};
};

} // namespace kqv
