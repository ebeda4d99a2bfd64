#pragma once
// 808 maracas: high-passed noise under a slow attack and a short release.

#include "dsp/Generator.h"
#include "dsp/SvfSection.h"

#include <cstdint>

namespace kqv {

class Maracas808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 2.0 * globalSampleRate;
    }
    Maracas808();

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    virtual void tick(float* pair);
    virtual void setSpare(float x); // stored only

    float spare = 0.5f;
    float accentLevel = 0.0f;

private:
    SvfSection noiseFilter;
    float envelope = 0.0f;
    int32_t envelopeStage = 2; // 0 attack, 1 release, 2 idle
    float envelopeGuard = 1e-8f;
    float smooth = 0.0f;
    float output = 0.0f;
    float outputGuard = 1e-8f;
};

} // namespace kqv
