#pragma once
// The 606 cymbal and hi-hats: the metal source's output through two
// band-pass and drive paths under two decays. Type 0 is the cymbal, type 1
// the open hi-hat, type 2 the closed hi-hat. A choke drops the main decay.

#include "dsp/Generator.h"
#include "dsp/SvfSection.h"
#include "samples/SwappableSampleBuffer.h"
#include "util/ZeroedPages.h"

#include <cstdint>
#include <memory>

namespace kqv {

class Cy606 final : public Generator {
public:
    // True when the next tick would add nothing to the output and change
    // nothing a later tick reads: the sound has ended (or never started) and
    // no hit is pending. The engine then skips the tick and the setters.
    bool isAtRest() const
    {
        return pendingVelocity == 0 && chokeFlag == 0 && double(sampleCounter) > 5.0 * globalSampleRate;
    }
    static constexpr int kFileSlotCount = 6;
    static constexpr int kScratchLength = 44100;

    Cy606();
    ~Cy606() override;

    using Generator::tick;
    // Adds the sample to out[0] and out[1] and returns it; 0 once past the
    // voice's time limit.
    virtual float tick(float* stereoOut);
    // 0, 1 and 2 select the presets; other values are only stored.
    virtual void setType(int t);
    virtual void setDecay(float value);
    virtual void setTone(float value);
    // Reads the file's first channel into a file slot (0 to 5); on failure
    // the slot keeps what it held. The tick does not read these slots. Not
    // for the audio thread.
    virtual bool loadSampleFile(int slot, const char* path);
    virtual void setBuffer(float* buffer); // stored only, not owned
    // The metal source's current output.
    virtual void setInput(float value);
    virtual void setSpareA(int value); // stored only
    virtual void setSpareB(int value); // stored only

    int getType() const { return type; }

private:
    int type = 0;
    float gain1 = 3.0f, gain2 = 0.01f, smoothRate = 0.0015f;
    float rateA1 = 0.0008f, rateA2 = 0.00008f, rateB = 0.00001f;
    float accentGain = 5.0f, drive1 = 20.0f, drive2 = 20.0f;

    float decay = 0.5f;
    float tone = 0.5f;
    float input = 0.0f;
    float accentLevel = 0.0f;
    int stageA = -1; // idle until the first hit
    float envA = 0.0f, envB = 0.0f, smoothedA = 0.0f;
    SvfSection path1, path2;
    float a1 = 0.0f, b1 = 0.0f, a2 = 0.0f, b2 = 0.0f;

    SwappableSampleBuffer files[kFileSlotCount];
    ZeroedArray<float> scratch; // kScratchLength floats, not read
    float* externalBuffer = nullptr;
    int spareA = 0, spareB = 0;
};

} // namespace kqv
