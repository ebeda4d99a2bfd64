// The sequencer clock and the render loop: per sample, the smoothing of the
// mixer controls, the step at the clock's step start and flam point, the
// voices, the mix through mutes, filter-effect sends and the master chain,
// the per-part outputs, and the clock itself.

#include "synth/Synth808.h"

#include "dsp/GlobalDspState.h"
#include "dsp/Tanh.h"
#include "voices/filter/PCF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kqv {
namespace {

double stepRateFactorOfScale(int scale)
{
    static const double factors[4] = {0.75, 1.5, 1.0, 2.0};
    return factors[std::clamp(scale, 0, 3)];
}

// The row bytes of a step as played at its start: the accent and part rows
// keep their codes, flam flags and any other bits dropped. The PCF row's byte
// passes as it is, so a PCF step that holds only its flam flag fires too.
PatternStep stepAtStart(const PatternStep& fetched)
{
    PatternStep s = fetched;
    for (int row = 0; row < PCFRow; ++row)
        s.rows[row] = uint8_t(s.rows[row] & kStepCodeMask);
    return s;
}

// The step replayed at the flam point: the rows whose flam flag is set keep
// their code, all others are silent. The PCF row's byte passes as it is: it
// fires again when it fired at the step.
PatternStep stepAtFlamPoint(const PatternStep& last)
{
    PatternStep s = last;
    for (int row = 0; row < PCFRow; ++row)
        s.rows[row] = (s.rows[row] & kStepFlamFlag) ? uint8_t(s.rows[row] & kStepCodeMask) : uint8_t(0);
    return s;
}

} // namespace

// The mutes, the FX switches and the PCF switch as the mix of a sample reads
// them at its start; they change only where inputs are noticed.
void Synth808::readMixerControls()
{
    mixerControlsStale = false;
    filterEffectOn = parameters[kPCFenable].value > 0.0f;
    // A part with its FX switch on is heard through the filter effect while
    // the PCF switch's integer part is not 0.
    const bool sends = std::trunc(parameters[kPCFenable].value) != 0.0f;
    for (int k = 0; k < kPartCount; ++k) {
        const double target = 1.0 - double(parameters[kBDmute + k].value);
        if (std::memcmp(&target, &unmutedTarget[k], sizeof target) != 0) {
            muteSmoothers.targetsChange();
            unmutedTarget[k] = target;
        }
        mixSend[k] = (parameters[kBDfx + k].value > 0.0f && sends) ? 1.0f : 0.0f;
        mixDryShare[k] = 1.0f - mixSend[k];
    }
}

void Synth808::render(const OutputPair* pairs, int /*channelCount*/, int n)
{
    playQueuedAuditions();
    ++renderCall;
    // Anything may have changed the voices since the last call.
    wakeRestingVoices();
    if (usePatternParameters)
        reloadParameters(currentPattern, currentStep);
    if (n <= 0 || pairs == nullptr) {
        noticeInputChanges();
        if (improved909)
            setUp909Layers();
        return;
    }
    if (smoothingToSettle.exchange(false, std::memory_order_acq_rel))
        settleSmoothedValuesNow();
    noticeInputChanges();
    if (improved909)
        setUp909Layers();

    // A step length that is not a finite positive number (a tempo written
    // from outside) falls back to 120 BPM so the clock never stalls or
    // divides by zero.
    double stepSamples = samplesPerStep;
    if (!(stepSamples >= 1.0) || !std::isfinite(stepSamples))
        stepSamples = double(sampleRate) * 0.125;

    const OutputPair& main = pairs[0];
    const bool mainOut = main.left != nullptr && main.right != nullptr;
    const double rateSteps = 44100.0 / double(sampleRate);
    // Step factors of the mixer's smoothers, the same for every part and
    // channel and for the whole call.
    const double muteFactor = muteSmoothers.stepFactor(0.01, 1.0);
    const double emphasisFactor = emphasisTrackers[0].stepFactor(0.2, rateSteps);
    const double dcFactor = dcBlockers[0].stepFactor(0.005, rateSteps);

    for (int i = 0; i < n; ++i) {
        const float accent1 = advanceSmoothing(kAClevel);
        float partL[kPartCount] = {};
        float partR[kPartCount] = {};

        const float masterSmoothed = advanceSmoothing(kMasterVolume);
        const float masterGain = masterSmoothed * masterSmoothed;

        if (mixerControlsStale)
            readMixerControls();
        const float* muteGain = muteSmoothers.next(unmutedTarget, muteFactor);

        if (running) {
            Pattern& pattern = patterns[std::clamp(currentPattern, 0, kPatternCount - 1)];
            const int flamPoint = int(double(pattern.getFlam()) * stepSamples / 127.0);
            if (stepSampleCounter == 0 || stepSampleCounter == flamPoint) {
                const int length = pattern.getLength();
                int s = currentStep % length;
                if (s < 0)
                    s += length;
                if (followPlayPage)
                    stepPageOffset = std::clamp((currentStep / 16) * 16, 0, 16);
                PatternStep play;
                if (stepSampleCounter == 0) {
                    lastStep = pattern.steps[s];
                    play = stepAtStart(lastStep);
                } else {
                    play = stepAtFlamPoint(lastStep);
                }
                if (usePatternParameters) {
                    reloadParameters(currentPattern, currentStep);
                    noticeInputChanges();
                }
                triggerStep(play);
                updateStepIndicators(play);
            }
        }

        sharedNoiseSample.store(noiseSource.next(), std::memory_order_relaxed);
        const float tune = 2.0f * advanceSmoothing(kMasterTune) - 1.0f;
        const float accent2 = advanceSmoothing(kAClevel);
        const float accent3 = advanceSmoothing(kAClevel);

        applyVoiceParameters(tune, accent1, accent2, accent3, partL, partR);

        // Mix, left then right; the two clipper inputs are gathered first so
        // that both clippers run side by side.
        float clipperInput[2];
        for (int c = 0; c < 2; ++c) {
            const float* part = c == 0 ? partL : partR;
            float wetIn = 0.0f;
            float dry = 0.0f;
            for (int k = 0; k < kPartCount; ++k) {
                const float x = muteGain[k] * part[k];
                wetIn += x * mixSend[k];
                dry += x * mixDryShare[k];
            }
            float wet = wetIn;
            if (filterEffectOn)
                wet = (c == 0 ? *pcfLeft : *pcfRight).tick(wetIn);
            dry += 2.0f * wet;
            const double lp = emphasisTrackers[c].nextWithFactor(dry, emphasisFactor);
            const double x = double(dry) + (double(dry) - lp);
            const double lp2 = dcBlockers[c].nextWithFactor(x, dcFactor);
            const double y = x - lp2;
            clipperInput[c] = float(masterGain * y * 0.25);
        }
        const float outLeft = tanhFloat(clipperInput[0]);
        const float outRight = tanhFloat(clipperInput[1]);
        if (mainOut) {
            main.left[i] += outLeft * 0.33f * 4.0f;
            main.right[i] += outRight * 0.33f * 4.0f;
        }

        if (multiOutEnabled) {
            for (int k = 0; k < kPartCount && k + 1 < kOutputPairCount; ++k) {
                const OutputPair& pair = pairs[k + 1];
                if (pair.left == nullptr || pair.right == nullptr || pair.left == main.left
                    || pair.right == main.right)
                    continue;
                pair.left[i] = muteGain[k] * partL[k] * 0.1f;
                pair.right[i] = muteGain[k] * partR[k] * 0.1f;
            }
        }

        // Clock.
        Pattern& pattern = patterns[std::clamp(currentPattern, 0, kPatternCount - 1)];
        if (stepSampleCounter == 0)
            stepRateFactor = stepRateFactorOfScale(pattern.getScale());
        if (running) {
            if (stepSampleCounter < INT32_MAX)
                ++stepSampleCounter;
            stepPhase += stepRateFactor / stepSamples;
            samplesSinceStart += 1.0;
            if (stepPhase >= 1.0) {
                stepPhase -= 1.0;
                if (!(stepPhase >= 0.0 && stepPhase < 1.0))
                    stepPhase = 0.0;
                // A step written from outside beyond any pattern wraps too.
                currentStep = (currentStep >= 0 && currentStep < kMaxPatternSteps) ? currentStep + 1 : kMaxPatternSteps;
                stepSampleCounter = 0;
                if (currentStep & 1) {
                    const int shuffleOn = pattern.isShuffleOn() ? 1 : 0;
                    int delay = int(double(pattern.getShuffle()) * stepSamples * shuffleOn / 127.0);
                    // The delay stays below the step's length, so a shuffled
                    // step always plays before the next one starts.
                    const int longest = std::max(0, int(stepSamples / stepRateFactor) - 1);
                    stepSampleCounter = -std::min(delay, longest);
                }
                if (currentStep >= pattern.getLength() || currentStep < 0) {
                    currentStep = 0;
                    currentPattern = std::clamp(nextPattern, 0, kPatternCount - 1);
                }
            }
        }
    }
    letGoOfSampleBanks();
}

} // namespace kqv
