#pragma once
// 808 rim shot: a short recorded click, then three sine oscillators mixed,
// soft-clipped and high-passed under a fast envelope.

#include "dsp/Generator.h"
#include "voices/common/CoupledOscillator.h"
#include "voices/common/OnePoleStage.h"

#include <cstdint>
#include <memory>

namespace kqv {

class Rimshot808 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && double(sampleCounter) > 3.0 * globalSampleRate;
    }
    Rimshot808();
    ~Rimshot808() override;

    virtual void setMode(int value); // stored only
    virtual int getMode();
    virtual void setSpare(float x);  // stored only
    virtual void setTune(float x);   // 0.5 nominal; 0 and 1 are an octave down and up

    using Generator::tick;
    // Adds one sample into both channels of the stereo pair.
    void tick(float* pair);

    int32_t mode = 0;
    float spare = 0.5f;
    float tune = 0.5f;
    float clickPosition = 0.0f;
    float accentLevel = 0.0f;

    static constexpr int kClickLength = 161;

private:
    std::unique_ptr<int16_t[]> clickTable;
    CoupledOscillator oscillators[3];
    float amplitudes[3] = {0.0f, 0.0f, 0.0f};
    float envelope = 0.0f;
    int32_t envelopeStage = 1; // 0 attack, 1 decay
    float guard = 1e-8f;
    OnePoleStage<float> lowStage{1e-8f};
    OnePoleStage<float> highStage{1e-8f};
};

} // namespace kqv
