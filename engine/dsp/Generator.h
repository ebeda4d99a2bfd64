#pragma once
// Base class of every sound source of the engine.

#include "dsp/GlobalDspState.h"

#include <cstdint>

namespace kqv {

class Generator {
public:
    Generator();
    virtual ~Generator() = default;

    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // Block render: unused by the engine, which ticks voices sample by sample.
    virtual void renderBlock(float* output, int sampleCount, const int* eventFlags, int mask);
    // Mono per-sample output of the voices that produce one.
    virtual float tick();
    virtual void setAccent(float value) { accent = value; }
    virtual void setLevel(float x) { level = x * levelScale; }
    virtual void setLevelScale(float x);
    virtual void setLength(float value) { length = value; }
    // Records a hit to be started at the next tick; v <= 0 does nothing.
    virtual void trigger(int v)
    {
        if (v > 0) {
            pendingVelocity = v;
            sampleCounter = 0;
        }
    }
    virtual void choke(int v)
    {
        if (v > 0)
            chokeFlag = 1;
    }
    virtual void setContext(uint64_t value);
    virtual void setRange(float value);
    virtual float getRange();

    float accent = 0.0f;
    float level = 1.0f;
    int32_t sampleCounter = 441000;
    float levelScale = 1.0f;
    float denormalGuard = 1e-8f;
    uint64_t context = 0;
    float heldValue = 0.0f;
    float controlPhase = 0.0f;
    float range = 12.0f;
    int32_t pendingVelocity = 0;
    int32_t chokeFlag = 0;
    float length = 1.0f;

protected:
    // Returns the guard and flips its sign, so the mean offset is zero.
    float nextGuard()
    {
        const float g = denormalGuard;
        denormalGuard = -denormalGuard;
        return g;
    }

    // Adds one sample to sampleCounter, saturating instead of overflowing.
    void countSample()
    {
        if (sampleCounter < INT32_MAX)
            ++sampleCounter;
    }

    // Advances controlPhase; true when a control step (44,100 per second) is due.
    bool advanceControlPhase()
    {
        controlPhase += float(globalRateRatio);
        if (controlPhase >= 1.0f) {
            controlPhase -= 1.0f;
            return true;
        }
        return false;
    }
};

} // namespace kqv
