/*
 * Filters one input sample per tick. Non-finite input becomes 0, the cutoff is smoothed, and an
 * attack/decay envelope restarts on any pending velocity. The drive stage removes DC with two
 * smoothers, low-passes twice and blends a soft-clipped copy with the dry input by drive amount.
 * The cutoff table is then read at envelope x amount plus smoothed cutoff, scaled by resonance,
 * and fed to two Chamberlin iterations. The setters store limited copies in derived, so the tick
 * reads only limited values. Mode and resonance changes recompute the damping limit.
 */
#include "voices/filter/PCF.h"

#include "dsp/SoftClip.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace kqv {

// Filled once through clipTableFlag by the first PCF constructed.
float pcfClipTable[kPCFClipTableSize] = {};

namespace {

std::once_flag clipTableFlag;

// NaN gives `fallback`; everything else is limited to lo..hi.
double limited(double x, double lo, double hi, double fallback = 0.0)
{
    if (std::isnan(x))
        return fallback;
    return std::clamp(x, lo, hi);
}

float envelopeCoefficient(float x)
{
    const double t = limited(x, 0.0, 1.0);
    // The coefficient leaves 10% of the gap after t seconds of 44.1 kHz samples, where t runs from
    // 0.005 to 1. For example, x = 0 gives ln 10 / 220.5, about 0.0104.
    return float(std::log(10.0) / (((1.0 - t) * 0.005 + t) * 44100.0));
}

} // namespace

PCF::PCF()
{
    for (int j = 0; j < kPCFCutoffTableSize; ++j) {
        const double x = j / 1024.0;
        // j = 0 gives 0, which is limited to 0.00001. The value reaches 1 near j = 1025, so the
        // upper half of the table is all 1.
        const double value = (std::exp(5.0 * x + 5.0) - std::exp(5.0)) / std::exp(10.0);
        cutoffTable[j] = float(std::clamp(value, 0.00001, 1.0));
    }
    std::call_once(clipTableFlag, [] {
        for (int j = 0; j < kPCFClipTableSize; ++j)
            pcfClipTable[j] = softClip(-2.0f + j / 256.0f);
    });
    slowFactor = ExpSmoother().stepFactor(0.001, 1.0);
    dcFactor = ExpSmoother().stepFactor(0.005, 1.0);
    halfFactor = ExpSmoother().stepFactor(0.5, 1.0);
    deriveResonance();
}

float PCF::cutoffAt(int j) const
{
    return cutoffTable[std::clamp(j, 0, kPCFCutoffTableSize - 1)];
}

double PCF::FilterCore::process(double input, double f, double dampingLimit, int m)
{
    // q is capped by 2/g - g/2, which falls as g rises (about 0.729 at f = 1), and is never below
    // 0.1.
    const double g = 1.4 * std::clamp(f, 0.0001, 1.0);
    const double q = std::max(0.1, std::min(dampingLimit, 2.0 / g - g / 2.0));
    band += g * (input - q * band - low);
    low += g * band;
    high = input - q * band - low;
    band += g * high;
    low += g * band;
    switch (m) {
    case LowPass: return low;
    // The band output is doubled.
    case BandPass: return 2.0 * band;
    case HighPass: return high;
    default: return input;
    }
}

void PCF::deriveResonance()
{
    derived.resonance = limited(resonance, 0.0, 1.0);
    derived.oneMinusResonance = 1.0 - derived.resonance;
    // Band-pass needs a resonance of at least 0.12.
    const double filterResonance = (mode == BandPass) ? std::max(derived.resonance, 0.12) : derived.resonance;
    // Resonance 0 gives a limit of 2 and resonance 1 gives 0; for band-pass, 0.12 gives about
    // 1.31.
    derived.dampingLimit = std::min(2.0 * (1.0 - std::sqrt(filterResonance)), 2.0);
}

float PCF::tick(float input)
{
    if (!std::isfinite(input))
        input = 0.0f; // one bad sample must not poison the filter states

    cutoffSmooth += (derived.cutoff + cutoffGuard - cutoffSmooth) * 0.001;
    cutoffGuard = -cutoffGuard;

    // Any velocity of 1 or more restarts the envelope from 0.
    if (pendingVelocity >= 1) {
        envStage = 0;
        env = 0.0f;
        pendingVelocity = 0;
    }

    env += guard;
    if (envStage == 0) {
        env += (1.0f - env) * attackCoef;
        // The envelope switches to decay at 0.9, not at 1. Stage -1 leaves env unchanged apart
        // from the guard.
        if (env > 0.9f)
            envStage = 1;
    } else if (envStage == 1) {
        env += (0.00001f - env) * decayCoef;
    }

    const double d = driveSmooth.nextWithFactor(derived.drive, slowFactor);

    // Each stage subtracts its slowly smoothed copy of its input, removing DC twice.
    const double s1 = dc1.nextWithFactor(input, dcFactor);
    const double y = input - s1;
    const double s2 = dc2.nextWithFactor(y, dcFactor);
    const double z = y - s2;

    const double w1 = lp1.nextWithFactor(z, halfFactor);
    const double w2 = lp2.nextWithFactor(w1, halfFactor);

    // Drive 0.25 gives m = 0.5, an even blend of the clipped and dry signal; drive 0.5 or more is
    // fully driven.
    const double m = std::min(1.0, 2.0 * d);
    // The pre-clip gain runs from 1 at drive 0 to 101 at drive 1.
    const double v = softClip(float(std::clamp((100.0 * d + 1.0) * w2, -4.0, 4.0))); // flat beyond +-3
    const double u = 0.5 * v * m + (1.0 - m) * input + guard;

    // Cutoff lookup, kept inside the table whatever the envelope and amount.
    double k = (double(env) * derived.envAmount + cutoffSmooth) * 1024.0;
    k = limited(k, 0.0, double(kPCFCutoffTableSize - 1));
    int i = int(k);
    // i stops at size - 2 so that i + 1 stays in the table when k sits on the last index.
    if (i > kPCFCutoffTableSize - 2)
        i = kPCFCutoffTableSize - 2;
    const double t = k - i;
    double c = cutoffTable[i] * (1.0 - t) + cutoffTable[i + 1] * t;
    // Resonance 0 scales the cutoff to 0.7 c; resonance 1 keeps c.
    c = c * 0.7 * derived.oneMinusResonance + c * derived.resonance;
    const double frequency = std::max(c, 0.001);

    const double result = core.process(u, frequency, derived.dampingLimit, mode);

    // Kept finite even for inputs near the float limit.
    const double output = std::clamp((result + guard) * (2.0 - c), -double(FLT_MAX), double(FLT_MAX));
    guard = -guard;
    return float(output);
}

void PCF::setCutoff(double x)
{
    cutoff = x;
    // NaN gives 0; other values are limited to -2..2 while the raw value is kept in cutoff.
    derived.cutoff = limited(x, -2.0, 2.0);
}

void PCF::setResonance(double x)
{
    resonance = x;
    deriveResonance();
}

void PCF::setEnvAmount(double x)
{
    envAmount = x;
    derived.envAmount = limited(x, -2.0, 2.0);
}

void PCF::setDrive(float x)
{
    drive = x;
    derived.drive = limited(x, 0.0, 1.0);
}

void PCF::setMode(int m)
{
    mode = m;
    deriveResonance();
}

void PCF::setAttackTime(float x)
{
    attackCoef = attackCache.get(envelopeCoefficient, x);
}

void PCF::setDecayTime(float x)
{
    decayCoef = decayCache.get(envelopeCoefficient, x);
}

} // namespace kqv
