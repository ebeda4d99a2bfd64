#pragma once
// 808 cow bell: a recorded two-tone bell, played at a speed set by tune,
// shaped by two band-pass sections and an optional extra decay.

#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "dsp/SvfSection.h"
#include "voices/common/StateMatrix16.h"

#include <cstdint>
#include <memory>

namespace kqv {

class CowBell808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 3.0 * globalSampleRate;
    }
    CowBell808();
    ~CowBell808() override;

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    virtual void tick(float* pair);

    void setTune(float x);  // playback speed: 0.5 nominal, 1 an octave up
    void setTone(float x);  // 0.5 leaves the recording as it is
    void setDecay(float x); // 1 keeps the recording's own decay, lower shortens it

    float tune = 0.5f;
    float tone = 0.5f;
    float decay = 1.0f;
    float tablePosition = 0.0f;
    float accentGain = 1.0f;

    static constexpr int kRecordingLength = 66152;

private:
    LastResultCache<float> speedCache;
    LastResultCache<double> decayRateCache;
    std::unique_ptr<int16_t[]> recording;
    std::unique_ptr<StateMatrix16> stateMatrix;
    SvfSection section1;
    SvfSection section2;
    double envelope = 0.0;
    double envelopeGuard = 1e-8;
};

} // namespace kqv
