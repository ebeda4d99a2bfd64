#pragma once
// 808 hi-hat: six square oscillators through a band-pass and a high-pass
// section under an envelope. Model 0 is the open hat (linear release that a
// choke request shortens), model 1 the closed hat (exponential release).
// Runs at 44,100 control steps per second and holds its value in between.

#include "dsp/Generator.h"
#include "dsp/SvfSection.h"

#include <cstdint>

namespace kqv {

class Hihat808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 4.0 * globalSampleRate;
    }
    Hihat808();

    virtual void setDecay(float x);
    virtual void setModel(int m); // 0 open, 1 closed

    // A hit; a choke request made before it is dropped, one made after it
    // (in the same step or later) takes effect.
    void trigger(int v) override;

    // The closed hat's step code: non-zero asks the open hat to enter its
    // fast release; 0 leaves a pending request in place. A request made
    // during the attack waits for the release; otherwise the next control
    // step consumes it.
    void setChokeRequest(int code);

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    void tick(float* pair);

    float decay = 0.5f;
    float model = 0.0f;
    float accentLevel = 0.0f;
    float inputGain = 20.0f;
    float outputGain = 0.4f;
    float envelope = 0.0f;
    int32_t stage = -1; // 0 attack, 1 release, 2 fast release; -1 before the first hit
    int32_t chokeRequest = 0;

private:
    float phases[6] = {0, 0, 0, 0, 0, 0};
    SvfSection bandSection;
    SvfSection highSection;
};

} // namespace kqv
