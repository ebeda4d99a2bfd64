#pragma once
// Drives voices in tests the way the engine's render does: once per output
// sample it writes the shared noise value, runs the caller's events for that
// sample (hits, setters) and ticks the voice into a zeroed stereo pair.

#include "dsp/GlobalDspState.h"
#include "dsp/NoiseSource.h"
#include "support/VoiceTestKit.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace kqvtest {

// One voice under test: events(i) runs before sample i is ticked, tick adds
// into the pair.
struct DrivenVoice {
    std::function<void(int sample)> events;
    std::function<void(float* pair)> tick;
};

// Renders several voices side by side from the same noise stream, so twins
// that differ in one input can be compared sample by sample. Returns each
// voice's left channel.
inline std::vector<Signal> renderTogether(int sampleCount, const std::vector<DrivenVoice>& voices,
                                          uint32_t noiseSeed = 0x5EED1234u)
{
    kqv::NoiseSource noise(noiseSeed);
    std::vector<Signal> out(voices.size(), Signal(static_cast<size_t>(sampleCount)));
    for (int i = 0; i < sampleCount; ++i) {
        kqv::sharedNoiseSample = noise.next();
        for (size_t v = 0; v < voices.size(); ++v) {
            if (voices[v].events)
                voices[v].events(i);
            float pair[2] = {0.0f, 0.0f};
            voices[v].tick(pair);
            out[v][static_cast<size_t>(i)] = pair[0];
        }
    }
    return out;
}

inline Signal renderOne(int sampleCount, const DrivenVoice& voice, uint32_t noiseSeed = 0x5EED1234u)
{
    return renderTogether(sampleCount, {voice}, noiseSeed)[0];
}

// Samples per second of the current global rate, as an int.
inline int rateInt()
{
    return int(kqv::globalSampleRate);
}

} // namespace kqvtest

namespace kqvtest {

// Exponential decay rate per sample between two windows of the same length:
// ln(rms(t1) / rms(t2)) / (t2 - t1). Windows should span whole periods of
// the signal's tone so their RMS does not depend on the phase.
inline double tailDecayRate(const Signal& x, int t1, int t2, int window)
{
    return std::log(rms(x, t1, window) / rms(x, t2, window)) / double(t2 - t1);
}

} // namespace kqvtest
