/*
 * Plays one note per hit from the front sample bank. A positive pendingVelocity makes tick call
 * startHit, which sets velocityMemory, latches the pitch, works out the play range with
 * computePlayRange and resets the envelopes. Each later tick reads an interpolated frame, shapes
 * it, and advances the position and envelope. deriveControls runs only after a setter has raised
 * controlsChanged. Loaders, which may run on another thread, build record pairs and install them
 * through loadSamplePair and the bank's replaceFront.
 */
#include "voices/players/PCMPlayer.h"

#include "dsp/GlobalDspState.h"
#include "samples/SampleFileReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kqv {
namespace {

// Limits a coefficient or fraction to 0..1; NaN gives 0.
double unitClamp(double x)
{
    // NaN fails x >= 0.0, so it takes the 0.0 branch; for example 1.7 gives 1 and -0.2 gives 0.
    return x >= 0.0 ? (x <= 1.0 ? x : 1.0) : 0.0;
}

float finiteOrZero(float x)
{
    // Infinities and NaN both become 0, so one bad value costs one silent sample.
    return std::isfinite(x) ? x : 0.0f;
}

// double to float without the undefined conversion of values beyond the
// float range: those become infinities.
float narrow(double x)
{
    // NaN passes both tests and converts to NaN, which callers then pass through finiteOrZero.
    if (x > double(FLT_MAX))
        return INFINITY;
    if (x < -double(FLT_MAX))
        return -INFINITY;
    return float(x);
}

int clampPairIndex(int index)
{
    // The upper bound keeps index + 1 a valid record: with 16 records, 15 becomes 14 and -3
    // becomes 0.
    return std::clamp(index, 0, kSampleRecordCount - 2);
}

bool hasData(const SampleBuffer* record)
{
    // A null record, null data or a length of zero or less all count as empty.
    return record && record->data && record->length > 0;
}

// x[i] (1 - t) + x[i + 1] t; an index outside the record reads 0.
float readInterpolated(const SampleBuffer* record, int64_t i, float t)
{
    if (!hasData(record))
        return 0.0f;
    const int64_t n = record->length;
    const float a = (i >= 0 && i < n) ? record->data[size_t(i)] : 0.0f;
    // At i = n - 1 the right neighbour reads 0, so the last sample fades toward 0 as t grows.
    const float b = (i + 1 >= 0 && i + 1 < n) ? record->data[size_t(i + 1)] : 0.0f;
    return a * (1.0f - t) + b * t;
}

} // namespace

PCMPlayer::PCMPlayer() = default;

float PCMPlayer::ratioOfPitch(float octaves)
{
    // NaN is caught first because std::clamp would return NaN unchanged.
    if (std::isnan(octaves))
        octaves = 0.0f;
    // 1 octave gives a ratio of 2 and -1 gives 0.5; the clamp keeps the result between 2^-20 and
    // 2^20.
    return float(std::exp2(double(std::clamp(octaves, -20.0f, 20.0f))));
}

PCMPlayer::~PCMPlayer() = default;

void PCMPlayer::computePlayRange(const SampleBank& bank)
{
    const SampleBuffer* record = bank.records[clampPairIndex(activeSample)];
    const int32_t n = hasData(record) ? record->length : 0;
    // NaN and lengths below 0.01 are raised to 0.01, and the raised value is stored back in the
    // control.
    if (!(lengthFraction >= 0.01f))
        lengthFraction = 0.01f;
    // Products in single precision, so that for example 4000 x 0.01 gives 40.
    const int32_t start = int32_t(std::min(double(float(n) * float(unitClamp(startFraction))), double(n)));
    // With n = 4000, start 0.25 and length 0.5, start = 1000 and end = 2000 + 1000 = 3000. With
    // start 0.9, end = 2000 + 3600 = 5600, which is cut to 4000. An empty record gives n = 0 and
    // end = 10.
    double end = double(float(n) * lengthFraction) + double(start);
    end = std::max(std::min(end, double(n)), 10.0); // the minimum of 10 wins over n
    playStart.store(start, std::memory_order_relaxed);
    playEnd = int32_t(end);
}

void PCMPlayer::startHit(const SampleBank& bank)
{
    // tick calls this for any positive velocity, so a velocity of 1 starts the note but takes the
    // decay or reset branch, as 0 would.
    const int v = pendingVelocity;
    sampleCounter = 0;
    const float hitAccent = std::isfinite(accent) ? std::clamp(accent, 0.0f, 16.0f) : 0.0f;
    // Memory moves 85% of the way toward velocity times accent: from 0, velocity 100 with accent 1
    // gives 85. A non-finite accent counts as 0.
    if (v >= 2)
        velocityMemory += 0.85f * (float(v) * hitAccent - velocityMemory);
    else if (flags & kFlagVelocityDecay)
        velocityMemory += 0.85f * (0.0f - velocityMemory);
    else
        velocityMemory = 0.0f;

    if (latchPitch) {
        latchedPitch = pitch;
        // While latching, tick does not recompute ratio, so pitch changes wait until the next hit.
        ratio = ratioCache.get(ratioOfPitch, pitch);
    }
    // The range is worked out again on each hit, so start and length changes take effect at the
    // next hit.
    computePlayRange(bank);

    envelope.value = 0.0;
    envStage = 0;
    position = 0.0f;
    pitchEnv.value = 1.0;
    noiseEnv.value = 1.0;
    declickRamp = 0.0f;
    elapsed = 0.0f;
    fastRelease = false;
    // Cleared last, so the next tick does not restart the note.
    pendingVelocity = 0;
}

void PCMPlayer::deriveControls()
{
    controlsChanged = false;
    derived.pan = unitClamp(pan);
    const double attackShare = unitClamp(attack);
    // Attack 0 gives 1, reaching full level in one sample. Attack 1 gives 1/44100, one second at
    // 44.1 kHz.
    derived.attackIncrement = 1.0 / (attackShare * 44100.0 + (1.0 - attackShare));
    derived.fastReleaseStep = (1.0 - unitClamp(release)) * 0.0003;
    // Release blends releaseShort and releaseLong: release 0.5 with the defaults 0.0003 and 0
    // gives 0.00015.
    derived.releaseCoefficient = unitClamp((1.0 - double(release)) * releaseShort + double(release) * releaseLong);
    derived.chokeCoefficient = unitClamp(chokeRate);
    // pitchDecay 1 gives 0.0002 (slow) and 0 gives 0.002 (fast).
    derived.pitchEnvCoefficient = unitClamp((1.0 - pitchDecay) * 0.002 + pitchDecay * 0.0002);
    derived.noiseAmount = std::min(double(noiseAmount), 1000.0);
    derived.noiseSmoothing = unitClamp(noiseSmoothing);
    derived.noiseDecay = unitClamp(noiseDecay);
    derived.filterCoefficient = unitClamp(filterCoefficient);
}

void PCMPlayer::tick(float* stereoOut)
{
    // The front bank is fetched only when the tick reads samples, so an idle
    // player costs no atomic operations.
    struct BankUse {
        PCMPlayer& player;
        const SampleBank* bank = nullptr;
        const SampleBank& get()
        {
            // The first get holds the front bank. The destructor lets go of it at the end of the
            // tick unless holdsSamples is set.
            if (bank == nullptr)
                bank = &player.banks.holdFront();
            return *bank;
        }
        ~BankUse()
        {
            if (bank != nullptr && !player.holdsSamples)
                player.banks.letGo();
        }
    } use{*this};

    // Source rate over output rate: a 22050 Hz file played at 44100 gives 0.5, half a sample per
    // tick.
    const float currentSourceRatio = sourceRatioCache.get(
        [](float rate, double outputRate) { return narrow(double(rate) / outputRate); },
        sourceRate.load(std::memory_order_relaxed), globalSampleRate.load());
    sourceRatio.store(currentSourceRatio, std::memory_order_relaxed);

    // A hit starts before the choke check, so a choke raised in the same tick overrides the new
    // attack.
    if (pendingVelocity > 0)
        startHit(use.get());

    if (chokeFlag) {
        envStage = 2;
        chokeFlag = 0;
    }
    if (!latchPitch)
        ratio = ratioCache.get(ratioOfPitch, pitch);
    // Each tick moves the smoothed ratio 10% of the way toward ratio; guard flips sign at the end
    // of every tick.
    smoothedRatio += (ratio + guard - smoothedRatio) * 0.1f;

    // NaN fails position >= 0.
    if (!(position >= 0.0f) || position >= kFarPosition)
        return; // silent; nothing advances

    const int32_t k = int32_t(position);
    const float t = position - float(k);
    const int64_t i = int64_t(playStart.load(std::memory_order_relaxed)) + k;
    // With playEnd 4000, the last index played is 3996. This test and the one before it must match
    // isSilent in the header, or the engine would skip ticks that sound.
    if (!(i >= 0 && i < int64_t(playEnd) - 3))
        return; // past the end: silent until the next hit

    // Controls are derived only on ticks that produce sound.
    if (controlsChanged)
        deriveControls();
    const SampleBank& bank = use.get();
    const int a = clampPairIndex(activeSample);
    float left = 0.0f;
    float right = 0.0f;
    if (uint8_t(dualMode) == 0) {
        const SampleBuffer* recordLeft = bank.records[a];
        const SampleBuffer* recordRight = bank.records[a + 1];
        const bool leftData = hasData(recordLeft);
        const bool rightData = hasData(recordRight);
        if (!leftData && !rightData)
            return;
        // The fast path needs both records to hold index i + 1; otherwise the checked reads return
        // 0 beyond a record's end.
        if (leftData && rightData && i + 1 < recordLeft->length && i + 1 < recordRight->length) {
            // Both pairs of neighbours lie inside their records (i is not
            // negative here): readInterpolated without its checks.
            const float* l = recordLeft->data.get() + i;
            const float* r = recordRight->data.get() + i;
            left = l[0] * (1.0f - t) + l[1] * t;
            right = r[0] * (1.0f - t) + r[1] * t;
        } else {
            left = readInterpolated(recordLeft, i, t);
            right = readInterpolated(recordRight, i, t);
        }
        // This only fires in the last few indices before the end: with playEnd 4000, indices 3991
        // to 3996. Looping restarts at the start of the range, worked out again from the current
        // controls. Dual mode never loops.
        if (i > int64_t(playEnd) - 10 && loop > 0.0f) {
            position = 0.0f;
            computePlayRange(bank);
        }
    } else {
        const int b = clampPairIndex(secondSample);
        const SampleBuffer* const records[4] = {bank.records[a], bank.records[a + 1], bank.records[b],
                                                bank.records[b + 1]};
        if (!std::any_of(records, records + 4, hasData))
            return;
        // Crossfade 0.25 mixes 0.75 x gain A of pair a with 0.25 x gain B of pair b.
        const float shareA = (1.0f - crossfade) * pairGainA;
        const float shareB = crossfade * pairGainB;
        left = shareA * readInterpolated(records[0], i, t) + shareB * readInterpolated(records[2], i, t);
        right = shareA * readInterpolated(records[1], i, t) + shareB * readInterpolated(records[3], i, t);
    }
    // Sample data from files may hold anything; keep it out of the filter states.
    left = finiteOrZero(left);
    right = finiteOrZero(right);

    if (flags & kFlagQuantise14) {
        // floor rounds toward minus infinity: 0.5 becomes 8191 / 16383.
        left = std::floor(left * 16383.0f) / 16383.0f;
        right = std::floor(right * 16383.0f) / 16383.0f;
    }

    // Velocity memory 0 leaves the gain unchanged and 0.5 doubles it. A level of 0.5 contributes
    // 0.25.
    float gain = level * level * outputGain.load(std::memory_order_relaxed) * fixedGain *
                 (2.0f * velocityMemory + 1.0f);
    gain = finiteOrZero(gain);

    if (noiseAmount > 0.0f) {
        // noiseEnv scales the noise before it decays, so the first sample after a hit carries the
        // full amount.
        const double noise = noiseSmooth.next(double(sharedNoiseSample) * noiseEnv.value * derived.noiseAmount,
                                              derived.noiseSmoothing, globalRateRatio);
        left += float(noise);
        right += float(noise);
        noiseEnv.next(0.0, derived.noiseDecay, globalRateRatio);
    }

    if (filterMode == 3) {
        const double c = derived.filterCoefficient;
        // Two poles in a row per channel, stepped with a rate factor of 1 rather than
        // globalRateRatio.
        left = float(filterPoles[1].next(filterPoles[0].next(left, c, 1.0), c, 1.0));
        right = float(filterPoles[3].next(filterPoles[2].next(right, c, 1.0), c, 1.0));
    }

    // High boost reuses poles 1 and 3, so with filter mode 3 those smoothers step twice per tick.
    // It adds three times the difference from a smoothed copy.
    if (flags & kFlagHighBoost) {
        const float smoothLeft = float(filterPoles[1].next(left, 0.5, globalRateRatio));
        left += 3.0f * (left - smoothLeft);
        const float smoothRight = float(filterPoles[3].next(right, 0.5, globalRateRatio));
        right += 3.0f * (right - smoothRight);
    }

    panSmooth += (derived.pan + panGuard - panSmooth) * 0.01;
    panGuard = -panGuard;
    // Pan 0.5 gives both channels a gain of 1. Pan 0.25 gives left 1 and right 0.5. Pan 1 gives
    // left 0 and right 1.
    const double gainLeft = std::min(1.0, 2.0 - 2.0 * panSmooth);
    const double gainRight = std::min(1.0, 2.0 * panSmooth);

    const double e = envelope.value * 0.7 * (double(gain) + guard);
    // narrow turns an overflow into infinity, which finiteOrZero then turns into 0.
    left = finiteOrZero(narrow(left * gainLeft * e));
    right = finiteOrZero(narrow(right * gainRight * e));

    // Position, with the pitch envelope as it was before this tick's step.
    const float playRatio = (flags & kFlagSmoothedPitch) ? smoothedRatio : ratio;
    // pitchEnv is 1 just after a hit. With depth 1 and no accent, bend starts at 2 (an octave up)
    // and decays toward 1; depth 0 always gives 1.
    const double bend = (double(pitchAccent) * velocityMemory + 1.0) * pitchEnvDepth * pitchEnv.value + 1.0;
    position += narrow(playRatio * currentSourceRatio * bend);
    pitchEnv.next(0.0, derived.pitchEnvCoefficient, globalRateRatio);

    switch (envStage) {
    case 0:
        // Stage 0 is the attack. It holds at 1 until elapsed passes hold; the idle stage -1 leaves
        // the envelope alone.
        envelope.value += derived.attackIncrement * globalRateRatio;
        if (envelope.value >= 1.0) {
            envelope.value = 1.0;
            if (elapsed > hold)
                envStage = 1; // the release starts only once the attack is complete
        }
        break;
    case 1:
        if (fastRelease) {
            // Fast release falls in a straight line by a fixed step and stops at 0.
            envelope.value = std::max(0.0, envelope.value - derived.fastReleaseStep);
        } else {
            envelope.next(0.0, derived.releaseCoefficient, globalRateRatio);
            envelope.value = std::max(0.0, envelope.value);
        }
        break;
    case 2:
        // A choke decays from whatever stage the note was in, attack included.
        envelope.next(0.0, derived.chokeCoefficient, globalRateRatio);
        break;
    default:
        break;
    }

    countSample();
    guard = -guard;
    // elapsed counts 44.1 kHz samples, scaled by globalRateRatio, and hold is compared with it.
    elapsed += float(globalRateRatio);

    // declickRamp restarts at 0 on each hit and climbs 5% of the gap toward 0.99999 each tick.
    declickRamp += (0.99999f - declickRamp) * 0.05f;
    // Both channels step by the same factor; it is worked out once.
    const double declickFactor = outLeft.stepFactor(declickRamp, globalRateRatio);
    // The result is added, so the caller must clear stereoOut.
    stereoOut[0] += float(outLeft.nextWithFactor(left, declickFactor));
    stereoOut[1] += float(outRight.nextWithFactor(right, declickFactor));
}

void PCMPlayer::setFilterCoefficient(float x)
{
    // 0.5 stores 0.25.
    filterCoefficient = x * x;
    controlsChanged = true;
}

void PCMPlayer::setModRate(float x)
{
    modRate = x * x;
}

bool PCMPlayer::loadSampleFile(const char* path, int slot)
{
    // The upper bound leaves room for slot + 1.
    if (!path || slot < 0 || slot > kSampleRecordCount - 2)
        return false;
    std::unique_ptr<SampleBuffer> records[2] = {std::make_unique<SampleBuffer>(),
                                                std::make_unique<SampleBuffer>()};
    for (int c = 0; c < 2; ++c)
        records[c]->loaded = readSampleFile(*records[c], path, slot + c) == 1;
    return loadSamplePair(slot, std::move(records[0]), std::move(records[1]));
}

bool PCMPlayer::loadSamplePair(int slot, std::unique_ptr<SampleBuffer> left, std::unique_ptr<SampleBuffer> right)
{
    if (slot < 0 || slot > kSampleRecordCount - 2)
        return false;
    std::unique_ptr<SampleBuffer> records[2] = {std::move(left), std::move(right)};
    // A null record is replaced by an empty one, which counts as not read.
    for (auto& record : records)
        if (!record)
            record = std::make_unique<SampleBuffer>();
    const bool leftRead = records[0]->loaded;
    const bool rightRead = records[1]->loaded;
    if (!leftRead && !rightRead)
        return false; // nothing usable: keep what plays now

    // The left channel's rate is used when it was read, otherwise the right's. A rate of 0 or less
    // keeps the current source rate.
    const int32_t fileRate = leftRead ? records[0]->sampleRate : records[1]->sampleRate;
    if (fileRate > 0)
        setSourceSampleRate(float(fileRate));
    banks.replaceFront(slot, records, 2);
    const bool both = leftRead && rightRead;
    // Both channels must be read for loaded to be true; one channel still installs both records
    // and returns false.
    loaded.store(both, std::memory_order_relaxed);
    return both;
}

void PCMPlayer::setPlayStart(int start)
{
    playStart.store(start, std::memory_order_relaxed);
}

void PCMPlayer::setReleaseCoefficient(float x)
{
    releaseCoefficient = x;
}

void PCMPlayer::setVariant(int v)
{
    variant = v;
}

void PCMPlayer::setOption(int v)
{
    option = v;
}

void PCMPlayer::setOptionValue(float x)
{
    optionValue = x;
}

void PCMPlayer::setOutputGain(float x)
{
    outputGain.store(x, std::memory_order_relaxed);
}

void PCMPlayer::setSourceSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate <= 0.0f)
        return;
    sourceRate.store(rate, std::memory_order_relaxed);
    // The ratio is stored at once; the next tick works it out again from the global rate.
    sourceRatio.store(narrow(double(rate) / globalSampleRate), std::memory_order_relaxed);
}

SampleBuffer* PCMPlayer::getSampleBuffer(int index)
{
    return banks.frontRecord(index);
}

SampleBuffer* PCMPlayer::getBackBuffer(int index)
{
    return banks.backRecord(index);
}

void PCMPlayer::setSampleBuffer(int index, std::unique_ptr<SampleBuffer> record)
{
    if (index < 0 || index >= kSampleRecordCount)
        return;
    // A one-element array holding this record.
    banks.replaceFront(index, &record, 1);
}

void PCMPlayer::setSampleCount(int count)
{
    sampleCount = count;
}

void PCMPlayer::swapSampleBanks()
{
    banks.swapFrontAndBack();
}

} // namespace kqv
