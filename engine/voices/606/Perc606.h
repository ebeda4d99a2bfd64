#pragma once
// The 606 tom: a rotating sine pair gliding from a start to an end
// frequency, low-passed noise and a stick click, with two presets (type 0
// low tom, type 1 high tom).

#include "dsp/ADEnvelope.h"
#include "dsp/Generator.h"
#include "voices/common/RotatingSinePair.h"

#include <cstdint>
#include <memory>

namespace kqv {

class Perc606 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 3.0 * globalSampleRate;
    }
    static constexpr int kClickLength0 = 278;
    static constexpr int kClickLength1 = 243;

    Perc606();
    ~Perc606() override;

    using Generator::tick;
    // Adds the sample to out[0] and out[1] and returns it; 0 once past the
    // voice's time limit.
    virtual float tick(float* stereoOut);
    virtual void setTune(float value);
    virtual void setDecay(float value);
    // 0 and 1 select the presets; other values are only stored.
    virtual void setType(int t);
    virtual int getType();

private:
    // Linear rise by 0.01 per control step, then an exponential fall.
    struct Decay {
        int stage = -1; // idle until the first hit
        float value = 0.0f;
    };
    void advance(Decay& env, float rate);

    float tune = 0.5f;
    float decay = 0.5f;
    int type = 0;

    // Presets.
    float drive = 1.0f;
    float rateA = 0.0003f;
    float rateB = 0.0002f;
    float startFrequency = 196.0f;
    float endFrequency = 141.0f;
    const int16_t* table = nullptr;
    int tableLength = 0;

    std::unique_ptr<int16_t[]> table0;
    std::unique_ptr<int16_t[]> table1;

    RotatingSinePair osc;
    ADEnvelope pitchEnv;
    Decay envA, envB;
    float accentLevel = 0.0f;
    float ramp = 0.0f;
    float frequency = 141.0f;
    float tablePosition = 0.0f;
    float noiseU = 0.0f, noiseV = 0.0f, heldNoise = 0.0f;
    float z = 0.0f;
};

} // namespace kqv
