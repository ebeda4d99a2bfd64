#pragma once
// The engine's filter effect: a drive stage, a cutoff swept by an
// attack/decay envelope that the pattern's PCF row triggers, and a
// state-variable filter in low-pass, band-pass or high-pass mode. The engine
// runs one instance per output channel.

#include "dsp/ExpSmoother.h"
#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"

#include <cstdint>

namespace kqv {

constexpr int kPCFCutoffTableSize = 2048;
constexpr int kPCFClipTableSize = 1024;

// softClip(-2 + j/256), filled once per process by the first PCF; no voice
// reads it.
extern float pcfClipTable[kPCFClipTableSize];

class PCF final : public Generator {
public:
    enum Mode { LowPass = 0, BandPass = 1, HighPass = 2 };

    PCF();

    using Generator::tick;
    // One output sample for one input sample.
    float tick(float input);

    void setCutoff(double x);
    void setResonance(double x);
    void setEnvAmount(double x);
    void setDrive(float x);
    void setMode(int m);
    // x = 0 gives a time constant of 5 ms, x = 1 of one second (44.1 kHz
    // samples); values outside 0..1 are limited to it.
    void setAttackTime(float x);
    void setDecayTime(float x);

    // Entry j (x = j/1024): (e^(5x+5) - e^5) / e^10, limited to [0.00001, 1].
    float cutoffAt(int j) const;

    // The controls; set them through the setters, which also work out what
    // the tick derives from them.
    double cutoff = 0.0;
    double resonance = 0.0;
    double envAmount = 0.0;
    float drive = 0.0f;
    float attackCoef = 0.0f;
    float decayCoef = 0.0f;
    int32_t mode = LowPass;
    double cutoffSmooth = 0.0;
    double cutoffGuard = 1e-5;
    float env = 0.0f;
    int32_t envStage = -1; // -1 idle, 0 attack, 1 decay
    float guard = 1e-8f;   // flipped once per sample
    ExpSmoother driveSmooth;
    ExpSmoother dc1, dc2;
    ExpSmoother lp1, lp2;

private:
    LastResultCache<float> attackCache;
    LastResultCache<float> decayCache;

    // What the tick derives from the controls, worked out when they are set.
    struct DerivedControls {
        double cutoff = 0.0;         // limited to -2..2
        double resonance = 0.0;      // limited to 0..1
        double oneMinusResonance = 1.0;
        double envAmount = 0.0;      // limited to -2..2
        double drive = 0.0;          // limited to 0..1
        double dampingLimit = 2.0;   // min(2 (1 - sqrt(filter resonance)), 2)
    };
    DerivedControls derived;
    void deriveResonance();
    // Step factors of the smoothers (coefficients 0.001, 0.005 and 0.5 per sample).
    double slowFactor = 0.0;
    double dcFactor = 0.0;
    double halfFactor = 0.0;

    // Two Chamberlin iterations per sample in double precision.
    struct FilterCore {
        double low = 0.0;
        double band = 0.0;
        double high = 0.0;

        double process(double input, double f, double dampingLimit, int m);
    };

    float cutoffTable[kPCFCutoffTableSize];
    FilterCore core;
};

} // namespace kqv
