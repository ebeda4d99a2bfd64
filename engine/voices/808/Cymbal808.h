#pragma once
// 808 cymbal: six pulse oscillators and a looped noise recording, through
// three filtered paths with their own envelopes and a bank of narrow
// resonators. Runs at 44,100 control steps per second and holds its value
// in between.

#include "dsp/Generator.h"
#include "voices/common/BiquadFilter.h"

#include <cstdint>
#include <memory>

namespace kqv {

class Cymbal808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 12.0 * globalSampleRate;
    }
    // What a tick does to a voice at rest: it counts the sample.
    void tickAtRest() { countSample(); }
    Cymbal808();
    ~Cymbal808() override;

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    virtual void tick(float* pair);
    virtual void setTone(float x);  // brightness
    virtual void setDecay(float x); // higher is longer
    virtual void setMode(int value);

    float tone = 0.5f;
    float decay = 0.5f;
    int32_t mode = 0;
    float accentMemory = 0.0f;
    float outputGain = 1.0f;

    static constexpr int kNoiseLength = 63078;

private:
    struct CymbalEnvelope {
        float value = 0.0f;
        int32_t stage = 2; // 0 attack, 1 decay, 2 idle
        float attack = 0.0f;
        float decay = 0.0f;
        float decrement = 0.0f;
    };

    float phases[6] = {0, 0, 0, 0, 0, 0};
    std::unique_ptr<int16_t[]> noise;
    int32_t noiseIndex = 0;
    CymbalEnvelope envelopes[3];
    float mixGains[3] = {2.0f, 8.0f, 25.0f};
    BiquadFilter squareBand;  // B
    BiquadFilter noiseHigh;   // C
    BiquadFilter secondHigh;  // D
    BiquadFilter thirdHigh;   // E
    BiquadFilter resonators[6];
    float noiseLow = 0.0f;
    float secondLow = 0.0f;
    float average = 0.0f;
    float localGuard = 1e-8f;
};

} // namespace kqv
