#pragma once
// The sample-playing voice. Plays a stereo pair of sample records with
// linear interpolation at a pitch, through an attack/hold/release envelope,
// optional noise, smoothing filters and high boost, a pan law and a final
// de-click smoother, and adds the result to a stereo pair.
//
// It holds a front and a back set of 16 records (PlayerSampleBanks): the
// tick plays the front set; loaders fill the back set and exchange it with
// swapSampleBanks, or load a file with loadSampleFile. Both hand the new
// records to the audio thread by an atomic pointer exchange; nothing the
// tick may be reading is ever rewritten or freed under it.
//
// Threads: the tick and all sound setters run on the audio thread. The load
// interface (loadSampleFile, swapSampleBanks, getBackBuffer,
// setSampleBuffer, setSourceSampleRate, setOutputGain, setPlayStart) may be
// called from another thread while the player sounds.

#include "dsp/ExpSmoother.h"
#include "dsp/Generator.h"
#include "dsp/LastResultCache.h"
#include "samples/PlayerSampleBanks.h"
#include "samples/SampleBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kqv {

class PCMPlayer final : public Generator {
public:
    // flags bits
    static constexpr int kFlagSmoothedPitch = 1;  // play at smoothedRatio, else ratio
    static constexpr int kFlagHighBoost = 16;
    static constexpr int kFlagVelocityDecay = 64; // a normal hit lets velocityMemory decay
    static constexpr int kFlagQuantise14 = 128;

    // The engine parks a stopped player here (past the end of any sample).
    static constexpr float kParkPosition = 5292000.0f;
    // Positions at or beyond this lie past the end of any sample; the check
    // also keeps the float-to-int conversion of the position defined.
    static constexpr float kFarPosition = 1073741824.0f; // 2^30

    PCMPlayer();
    ~PCMPlayer() override;

    using Generator::tick; // the mono slot returns 0

    // Adds one sample into out[0] and out[1].
    void tick(float* stereoOut);

    // With holdSamples on, the player keeps its front sample bank announced
    // from one tick to the next (a tick then costs no atomic exchange) until
    // letGoOfSamples(), which its owner calls at least once per block; off,
    // each tick lets go of it at its end.
    void holdSamples(bool on) { holdsSamples = on; }
    void letGoOfSamples() { banks.letGo(); }

    // True when the next tick, once latch pitch is set to latch and the
    // pitch to nextPitch, would add nothing to the output and change nothing
    // a later tick reads: no hit or choke is pending, the play position lies
    // outside the sample and the smoothed playback ratio has settled. The
    // engine then skips the tick and the setters.
    bool isAtRestWith(bool latch, float nextPitch)
    {
        if (!isSilent())
            return false;
        const float nextRatio = latch ? ratio : ratioCache.get(ratioOfPitch, nextPitch);
        const float nextSmoothed = smoothedRatio + (nextRatio + guard - smoothedRatio) * 0.1f;
        return argumentBits(nextRatio) == argumentBits(ratio)
               && argumentBits(nextSmoothed) == argumentBits(smoothedRatio);
    }
    // The same for a player whose pitch and latch are not set every sample.
    bool isAtRest() { return isAtRestWith(latchPitch, pitch); }
    // True when the next tick adds nothing to the output whatever it is set
    // to: no hit or choke is pending and the play position lies outside the
    // sample. Reads the player only.
    bool isSilent() const
    {
        if (pendingVelocity != 0 || chokeFlag != 0)
            return false;
        if (position >= 0.0f && position < kFarPosition) {
            const int64_t i = int64_t(playStart.load(std::memory_order_relaxed)) + int32_t(position);
            if (i >= 0 && i < int64_t(playEnd) - 3)
                return false;
        }
        return true;
    }

    void setLength(float value) override { lengthFraction = value; }

    virtual void setPan(float x)
    {
        pan = x;
        controlsChanged = true;
    }
    virtual void setPitch(float octaves) { pitch = octaves; }
    virtual void setRelease(float x)
    {
        release = x;
        controlsChanged = true;
    }
    virtual void setFilterCoefficient(float x); // stores x squared
    virtual void setPitchDecay(float x)
    {
        pitchDecay = x;
        controlsChanged = true;
    }
    virtual void setModRate(float x);           // stores x squared; no effect
    // Reads channels slot and slot + 1 of the file into front records slot
    // and slot + 1; true when both were read. On success the player takes
    // the file's sample rate as its source rate. A slot outside 0..14 or a
    // file of which neither channel could be read changes nothing.
    virtual bool loadSampleFile(const char* path, int slot);
    virtual void setPlayStart(int start);
    virtual void setStart(float fraction) { startFraction = fraction; }
    virtual void setLoop(float x) { loop = x; }
    virtual void setReleaseCoefficient(float x); // no effect
    virtual void setReleaseShort(float c)
    {
        releaseShort = c;
        controlsChanged = true;
    }
    virtual void setReleaseLong(float c)
    {
        releaseLong = c;
        controlsChanged = true;
    }
    virtual void setVariant(int v);              // no effect
    virtual void setFilterMode(int mode) { filterMode = mode; }
    virtual void setOption(int v);               // no effect
    virtual void setOptionValue(float x);        // no effect
    virtual void setPitchEnvDepth(float x) { pitchEnvDepth = x; }
    virtual void setPitchAccent(float x) { pitchAccent = x; }
    virtual void setPosition(float x) { position = x; }
    virtual void setNoiseAmount(float x)
    {
        noiseAmount = x;
        controlsChanged = true;
    }
    virtual void setNoiseSmoothing(float c)
    {
        noiseSmoothing = c;
        controlsChanged = true;
    }
    virtual void setNoiseDecay(float c)
    {
        noiseDecay = c;
        controlsChanged = true;
    }
    virtual void setFastRelease(bool on) { fastRelease = on; }
    virtual void setOutputGain(float x);
    virtual void setAttack(float x)
    {
        attack = x;
        controlsChanged = true;
    }
    virtual void setHold(float samples) { hold = samples; }
    // Rates that are not finite or not positive are ignored.
    virtual void setSourceSampleRate(float rate);
    // Records are addressed 0..15; indices outside are clamped. See
    // PlayerSampleBanks for when a front record may be written directly.
    virtual SampleBuffer* getSampleBuffer(int index);
    virtual SampleBuffer* getBackBuffer(int index);
    // Puts record in place of front record index (0..15; otherwise the call
    // is ignored and the record freed) and frees the replaced one safely.
    // A null record installs an empty one.
    virtual void setSampleBuffer(int index, std::unique_ptr<SampleBuffer> record);
    // Pair indices name the left record; they are clamped to 0..14.
    virtual void setActiveSample(int index) { activeSample = std::clamp(index, 0, kSampleRecordCount - 2); }
    virtual void setSecondSample(int index) { secondSample = std::clamp(index, 0, kSampleRecordCount - 2); }
    virtual int getActiveSample() { return activeSample; }
    virtual void setSampleCount(int count);      // no effect
    virtual void setCrossfade(float x) { crossfade = x; }
    virtual void setDualMode(int on) { dualMode = on; }
    virtual void setPairGains(float a, float b)
    {
        pairGainA = a;
        pairGainB = b;
    }

    // What loadSampleFile does once it has read the file's two channels:
    // left and right take the place of front records slot and slot + 1. A
    // record's loaded flag tells whether its channel was read; a null record
    // counts as not read. True when both were read. When neither was, or the
    // slot lies outside 0..14, nothing changes.
    bool loadSamplePair(int slot, std::unique_ptr<SampleBuffer> left, std::unique_ptr<SampleBuffer> right);

    // Exchanges front and back records 0 to 7 (the first four pairs).
    void swapSampleBanks();
    void setLatchPitch(bool on) { latchPitch = on; }
    void setFlags(int bits) { flags |= bits; } // ORs bits into flags
    void clearHighBoost() { flags &= ~kFlagHighBoost; }

    // Readers for the processor and tests.
    float getSourceSampleRate() const { return sourceRate.load(std::memory_order_relaxed); }
    float getOutputGain() const { return outputGain.load(std::memory_order_relaxed); }
    int getPlayStart() const { return playStart.load(std::memory_order_relaxed); }
    bool isLoaded() const { return loaded.load(std::memory_order_relaxed); }

private:
    // What isAtRestWith reads, kept together at the front. playStart is
    // written by loaders while the tick reads it.
    std::atomic<int32_t> playStart{0};
    LastResultCache<float> ratioCache;

public:
    // Sound state (audio thread).
    float position = 10000000.0f;
    int32_t playEnd = 0;
    float ratio = 1.0f;
    float smoothedRatio = 1.0f;
    float guard = 1e-8f;
    float pitch = 0.5f;
    bool latchPitch = true;
    int32_t activeSample = 0;
    int32_t secondSample = 0;
    int32_t dualMode = 0; // tested as a byte
    float crossfade = 0.0f;
    float pairGainA = 1.0f;
    float pairGainB = 1.0f;
    float startFraction = 0.0f;
    float lengthFraction = 1.0f;
    float loop = 0.0f;
    float latchedPitch = 0.5f;
    int32_t flags = kFlagSmoothedPitch;
    float velocityMemory = 0.0f;
    float fixedGain = 2.0f;
    float pan = 0.5f;
    double panSmooth = 0.0;
    double panGuard = 1e-5;
    float attack = 0.0f;
    float hold = 0.0f;
    float release = 0.5f;
    float releaseShort = 0.0003f;
    float releaseLong = 0.0f;
    float releaseCoefficient = 0.0f;
    float chokeRate = 0.001f;
    bool fastRelease = false;
    ExpSmoother envelope;
    int32_t envStage = -1; // -1 idle, 0 attack, 1 release, 2 choked
    float elapsed = 0.0f;  // 44.1 kHz samples since the hit
    ExpSmoother pitchEnv;
    float pitchEnvDepth = 0.0f;
    float pitchAccent = 0.0f;
    float pitchDecay = 1.0f;
    float noiseAmount = 0.0f;
    float noiseSmoothing = 0.3f;
    float noiseDecay = 0.004f;
    ExpSmoother noiseEnv;
    ExpSmoother noiseSmooth;
    int32_t filterMode = 2; // 3: two-pole smoothing per channel
    float filterCoefficient = 1.0f;
    ExpSmoother filterPoles[4]; // left first, left second, right first, right second
    float declickRamp = 0.0f;
    ExpSmoother outLeft;
    ExpSmoother outRight;

    // Stored only.
    float modRate = 0.0f;
    int32_t variant = 0;
    int32_t option = 0;
    float optionValue = 0.0f;
    int32_t sampleCount = 0;

private:
    LastResultCache<float> sourceRatioCache;

    // What the tick derives from the controls, worked out again after a
    // setter changed one (the setters are the only writers of the controls).
    struct DerivedControls {
        double pan = 0.0;                // pan limited to 0..1
        double attackIncrement = 0.0;    // envelope rise per 44.1 kHz sample
        double fastReleaseStep = 0.0;    // envelope fall per sample in fast release
        double releaseCoefficient = 0.0; // release smoothing coefficient
        double chokeCoefficient = 0.0;
        double pitchEnvCoefficient = 0.0;
        double noiseAmount = 0.0;
        double noiseSmoothing = 0.0;
        double noiseDecay = 0.0;
        double filterCoefficient = 0.0;
    };
    DerivedControls derived;
    bool controlsChanged = true;
    bool holdsSamples = false;
    void deriveControls();

    // 2^octaves, with the exponent kept within +-20 octaves (NaN plays at 1).
    static float ratioOfPitch(float octaves);
    void startHit(const SampleBank& bank);
    void computePlayRange(const SampleBank& bank);

    PlayerSampleBanks banks;

    // Written by loaders while the tick reads them.
    std::atomic<float> sourceRate{44100.0f};
    std::atomic<float> sourceRatio{1.0f};
    std::atomic<float> outputGain{1.0f};
    std::atomic<bool> loaded{false};
};

} // namespace kqv
