#pragma once
// 808 snare: two recorded drum bodies mixed by tone, plus band-passed noise
// under an attack/release envelope.

#include "dsp/Generator.h"
#include "dsp/SvfSection.h"
#include "voices/common/OnePoleStage.h"

#include <cstdint>
#include <memory>

namespace kqv {

class Snare808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 2.0 * globalSampleRate;
    }
    Snare808();
    ~Snare808() override;

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    virtual void tick(float* pair);
    virtual void setTone(float x);       // 0: first body, 1: second body
    virtual void setSpare(float x);      // stored only
    virtual void setSnappy(float x);     // noise amount (0 to 10)
    virtual void setNoiseDecay(float x); // 0: short noise, 1: long noise

    float tablePosition = 0.0f;
    float tone = 0.5f;
    float snappy = 0.5f;
    float noiseDecay = 0.5f;
    float spare = 0.5f;
    float accentLevel = 0.0f;

    static constexpr int kBodyLength = 7781;

private:
    std::unique_ptr<int16_t[]> body1;
    std::unique_ptr<int16_t[]> body2;
    SvfSection noiseFilter;
    OnePoleStage<float> lowStage{1e-8f};
    OnePoleStage<float> highStage{1e-8f};
    float noiseEnvelope = 0.0f;
    int32_t noiseStage = 1; // 0 attack, 1 release
    float noiseGuard = 1e-5f;
};

} // namespace kqv
