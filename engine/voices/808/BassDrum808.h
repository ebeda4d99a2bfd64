#pragma once
// 808 bass drum: a sine that glides from its start pitch towards 48 Hz under
// an attack/decay envelope, plus a low-passed click from a short table.

#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "voices/common/OnePoleStage.h"

#include <cstdint>
#include <memory>

namespace kqv {

class BassDrum808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 7.0 * globalSampleRate;
    }
    BassDrum808();
    ~BassDrum808() override;

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    virtual void tick(float* pair);

    void setTune(float x);  // pitch: x = 0.5 plays at the nominal pitch, +1 is an octave up
    void setTone(float x);  // click brightness
    void setDecay(float x); // 0: 0.1 s per factor of ten, 1: one second

    float startPitch = 85.0f;
    float endPitch = 48.0f;
    float attackCoef = 0.010442562f;  // ln 10 / (0.005 * 44100)
    float decayCoef = 5.2212814e-5f;  // per 44.1 kHz sample
    float glideCoef = 5.2212813e-4f;  // ln 10 / 4410
    float frequency = 85.0f;
    float phase = 0.0f;
    float phaseMultiplier = 1.0015f;
    float accentGain = 1.0f;
    float tone = 0.5f;
    float tune = 0.5f;
    float decay = 0.5f;
    float clickPosition = 0.0f;
    int32_t hasPlayed = 0;

    static constexpr int kClickLength = 263;

private:
    std::unique_ptr<int16_t[]> clickTable;
    double envelope = 0.0;
    double envelopeGuard = 1e-5;
    OnePoleStage<double> clickLow1{1e-5};
    OnePoleStage<double> clickLow2{1e-5};
    OnePoleStage<float> bodyLow1{1e-8f};
    OnePoleStage<float> bodyLow2{1e-8f};
    LastResultCache<float> pitchCache;
    LastResultCache<float> decayCache;
};

} // namespace kqv
