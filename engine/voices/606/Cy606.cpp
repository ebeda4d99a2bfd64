/*
 * Makes the 606 cymbal and hi-hats from the metal source's value passed in through setInput.
 * setType copies one of three presets into the gains, rates and drives, and the tick reads those
 * values. Only on a control step does the tick move the two envelopes, run both band-pass paths
 * and compute a new value. Between control steps it repeats that held value, scaled by level. A
 * pending hit restarts the envelopes, and a choke zeroes the main envelope; both are handled
 * before the time-limit test.
 */
#include "voices/606/Cy606.h"

#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "dsp/SoftClip.h"

#include <algorithm>

namespace kqv {

Cy606::Cy606() : scratch(makeZeroedArray<float>(kScratchLength))
{
    setType(0);
}

Cy606::~Cy606() = default;

void Cy606::setType(int t)
{
    type = t;
    struct Preset {
        float gain1, gain2, smoothRate, rateA1, rateA2, rateB, accentGain, drive1, drive2;
    };
    // The rows are types 0, 1 and 2, with fields in Preset order.
    static constexpr Preset presets[3] = {
        {3.0f, 0.01f, 0.0015f, 0.0008f, 0.00008f, 0.00001f, 5.0f, 20.0f, 20.0f},
        {1.0f, 0.0f, 0.0015f, 0.00003f, 0.00007f, 0.00005f, 5.0f, 10.0f, 20.0f},
        {1.0f, 0.0f, 0.0012f, 0.1f, 0.001f, 0.00005f, 20.0f, 20.0f, 20.0f},
    };
    // Any other type is stored in `type` but leaves the previous preset's values, and in the tick
    // it takes the type-2 envelope branch.
    if (t < 0 || t > 2)
        return;
    const Preset& p = presets[t];
    gain1 = p.gain1;
    gain2 = p.gain2;
    smoothRate = p.smoothRate;
    rateA1 = p.rateA1;
    rateA2 = p.rateA2;
    rateB = p.rateB;
    accentGain = p.accentGain;
    drive1 = p.drive1;
    drive2 = p.drive2;
}

void Cy606::setDecay(float value)
{
    decay = value;
}

void Cy606::setTone(float value)
{
    tone = value;
}

bool Cy606::loadSampleFile(int slot, const char* path)
{
    if (slot < 0 || slot >= kFileSlotCount)
        return false;
    return files[slot].loadFile(path, 0);
}

void Cy606::setBuffer(float* buffer)
{
    externalBuffer = buffer;
}

void Cy606::setInput(float value)
{
    input = value;
}

void Cy606::setSpareA(int value)
{
    spareA = value;
}

void Cy606::setSpareB(int value)
{
    spareB = value;
}

float Cy606::tick(float* stereoOut)
{
    // Decay 1 gives pitchFactor(0); a lower decay gives a larger argument to pitchFactor.
    const float dF = pitchFactor(1.0f - decay);

    if (pendingVelocity != 0) {
        sampleCounter = 0;
        accentLevel = pendingVelocity < 2 ? 0.0f : accent;
        // envA and envB start at 1 on a hit, while path states and the held value carry over from
        // before.
        envA = envB = 1.0f;
        smoothedA = 1.0f;
        stageA = 0;
        pendingVelocity = 0;
    }
    // This runs after the hit, so a hit and a choke in the same tick leave envA at 0; envB keeps
    // decaying.
    if (chokeFlag != 0) {
        envA = 0.0f;
        chokeFlag = 0;
    }

    // sampleCounter counts control steps here.
    if (double(sampleCounter) > 5.0 * globalSampleRate)
        return 0.0f;

    if (advanceControlPhase()) {
        const float aL = accentLevel;
        if (type == 0 || type == 1) {
            const float floor = type == 0 ? 0.1f : 0.3f;
            if (stageA == 0) {
                // Accent slows the fall: aL 0 gives a factor of 2, and aL 1 gives 0.7.
                envA -= (2.0f - 1.3f * aL) * rateA1 * dF;
                if (envA < floor) {
                    envA = floor;
                    stageA = 1;
                }
            } else if (stageA == 1) {
                // In stage 1, type 0 eases exponentially toward the guard value, while type 1
                // falls linearly at rateA2.
                if (type == 0)
                    envA += (denormalGuard - envA) * rateA2 * (2.0f - 1.3f * aL) * dF;
                else
                    envA -= dF * rateA2;
            }
            envB -= (2.0f - aL) * rateB * dF;
        } else {
            if (stageA == 0) {
                envA -= dF * rateA1;
                // For type 2 the decay setting itself is the level where the fast first stage
                // hands over to the slow one.
                if (envA < decay) {
                    envA = decay;
                    stageA = 1;
                }
            } else if (stageA == 1) {
                envA -= dF * rateA2;
            }
            envB -= dF * rateB;
        }
        // Both envelopes are held at 0 or above, since the linear falls would otherwise go
        // negative.
        envA = std::max(envA, 0.0f);
        envB = std::max(envB, 0.0f);

        path1.f = 0.517f;
        path1.q = 0.4f;
        path1.process(input);
        // The drive shapes only the clipping, because dividing by drive1 restores the level; a1
        // then smooths x1, h1 is what remains above it, and b1 smooths h1 again.
        const float x1 = softClip(drive1 * path1.band) / drive1 + nextGuard();
        a1 += (x1 - a1) * 0.7f;
        const float h1 = x1 - a1 + nextGuard();
        b1 += (h1 - b1) * 0.7f;

        path2.f = 0.209f;
        path2.q = 0.5f;
        path2.process(input);
        const float x2 = softClip(drive2 * path2.band) / drive2 + nextGuard();
        a2 += (x2 - a2) * 0.1f;
        const float h2 = x2 - a2 + nextGuard();
        b2 += (h2 - b2) * 0.1f;

        smoothedA += (envA - smoothedA) * smoothRate;
        // Path 2 is weighted by tone and envB, and path 1 by the smoothed envA; accent multiplies
        // both by aL * accentGain + 1.
        const float m = softClip(((h2 - b2) * gain2 * envB * 2.0f * tone + (h1 - b1) * smoothedA * gain1)
                                 * (aL * accentGain + 1.0f) * 10.0f);
        // The value is limited to the range -1 to 1, and type 0 then doubles it to -2 to 2.
        float r = std::clamp(m * 1.5f, -1.0f, 1.0f);
        if (type == 0)
            r *= 2.0f;
        countSample();
        heldValue = r;
    }

    // The guard sequence steps once every sample, and its value here is thrown away.
    nextGuard();
    const float out = heldValue * 1.5f * level;
    stereoOut[0] += out;
    stereoOut[1] += out;
    return out;
}

} // namespace kqv
