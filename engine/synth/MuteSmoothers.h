#pragma once
// The parts' mute smoothers: one exponential smoother per part moving its
// gain toward 1 (unmuted) or 0 (muted), stepped together once per sample.
//
// A smoother whose target and step factor stay the same settles within a few
// thousand samples into a cycle of two values: its guard flips sign every
// step, so once a value equals the one two steps before, the state (value and
// guard) repeats and so does everything after it. Once every smoother cycles,
// the gains are read from the cycle's two states instead of being worked out;
// they are the same numbers. A new target or factor leaves the cycle and puts
// the smoothers back in the state they would have reached.

#include "dsp/ExpSmoother.h"
#include "patterns/PartId.h"

#include <cstring>

namespace kqv {

class MuteSmoothers {
public:
    // One step of every smoother toward its target; returns the parts' gains.
    const float* next(const double (&target)[kPartCount], double factor)
    {
        if (cycling && factor == cycleFactor) {
            phase ^= 1;
            return cycleGain[phase];
        }
        leaveCycle();
        if (factor != lastFactor) {
            lastFactor = factor;
            stableSteps = 0;
        }
        ++stableSteps;
        bool repeats = stableSteps >= 2;
        for (int k = 0; k < kPartCount; ++k) {
            const double v = smoothers[k].nextWithFactor(target[k], factor);
            gain[k] = float(v);
            repeats = repeats && std::memcmp(&v, &twoBack[k], sizeof v) == 0;
            twoBack[k] = oneBack[k];
            oneBack[k] = v;
        }
        // The state equals the one two steps back, and both steps used the
        // targets and factor of the steps to come.
        if (repeats)
            enterCycle(factor);
        return gain;
    }

    // The step factor 1 - (1 - c)^n, as ExpSmoother works it out.
    double stepFactor(double c, double n) { return smoothers[0].stepFactor(c, n); }

    // The targets are about to change: the smoothers leave their cycle and
    // watch for a new one.
    void targetsChange()
    {
        leaveCycle();
        stableSteps = 0;
    }

    bool isCycling() const { return cycling; }

    double value(int k)
    {
        leaveCycle();
        return smoothers[k].value;
    }
    void setValue(int k, double v)
    {
        targetsChange();
        smoothers[k].value = v;
        oneBack[k] = v;
    }

private:
    void enterCycle(double factor)
    {
        cycling = true;
        cycleFactor = factor;
        phase = 0;
        for (int k = 0; k < kPartCount; ++k) {
            cycleValue[0][k] = oneBack[k];
            cycleValue[1][k] = twoBack[k];
            cycleGain[0][k] = float(oneBack[k]);
            cycleGain[1][k] = float(twoBack[k]);
            guardAtEntry[k] = smoothers[k].guard;
        }
    }
    void leaveCycle()
    {
        if (!cycling)
            return;
        cycling = false;
        for (int k = 0; k < kPartCount; ++k) {
            smoothers[k].value = cycleValue[phase][k];
            smoothers[k].guard = phase == 0 ? guardAtEntry[k] : -guardAtEntry[k];
            oneBack[k] = cycleValue[phase][k];
            twoBack[k] = cycleValue[phase ^ 1][k];
        }
    }

    ExpSmoother smoothers[kPartCount];
    float gain[kPartCount] = {};
    // The last two values of each smoother (oneBack is its value now), and
    // how many steps were taken with the targets and factor of the last one.
    double oneBack[kPartCount] = {};
    double twoBack[kPartCount] = {};
    double lastFactor = -1.0;
    int stableSteps = 0;
    // The cycle: its two states and gains, the state it is in now (0: the
    // one it was entered with) and the guards at entry.
    bool cycling = false;
    double cycleFactor = 0.0;
    int phase = 0;
    double cycleValue[2][kPartCount] = {};
    float cycleGain[2][kPartCount] = {};
    double guardAtEntry[kPartCount] = {};
};

} // namespace kqv
