#pragma once
// Renders an 808 voice the way the engine drives it: every sample a fresh
// shared noise value, then the voice's setters, then its stereo tick; hits
// are triggered at given samples.

#include "dsp/GlobalDspState.h"
#include "dsp/NoiseSource.h"
#include "dsp/SharedTables.h"
#include "support/VoiceTestKit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kqvtest {

// Play-time pitch table and the given output rate. Call after constructing
// the voices, since constructing one resets the rate to 44.1 kHz.
inline void useRate(double rate)
{
    kqv::buildPlaybackPitchTable();
    kqv::setGlobalSampleRate(float(rate));
}

struct Hit {
    int sample;
    int velocity;
};

// Noise seed 0 feeds silence in place of noise.
template <class Voice>
Signal renderHits(Voice& voice, int sampleCount, const std::vector<Hit>& hits,
                  const std::function<void(Voice&)>& setInputs = {}, uint32_t noiseSeed = 1)
{
    kqv::NoiseSource noise(noiseSeed);
    size_t next = 0;
    int i = 0;
    return renderStereo(sampleCount, [&](float* pair) {
        kqv::sharedNoiseSample = noiseSeed ? noise.next() : 0.0f;
        if (setInputs)
            setInputs(voice);
        while (next < hits.size() && hits[next].sample == i)
            voice.trigger(hits[next++].velocity);
        voice.tick(pair);
        ++i;
    }).left;
}

template <class Voice>
Signal renderHit(Voice& voice, int sampleCount, const std::function<void(Voice&)>& setInputs = {},
                 int velocity = 1, uint32_t noiseSeed = 1)
{
    return renderHits(voice, sampleCount, {{0, velocity}}, setInputs, noiseSeed);
}

inline int seconds(double s, double rate)
{
    return int(s * rate + 0.5);
}

} // namespace kqvtest
