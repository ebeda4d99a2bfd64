#include "dsp/GlobalDspState.h"

#include <cmath>

namespace kqv {

void setGlobalSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate <= 0.0f)
        return;
    // Every block sets the rate: only a new one is written.
    if (globalSampleRate.load(std::memory_order_relaxed) == double(rate))
        return;
    globalSampleRate = rate;
    globalRateRatio = 44100.0 / double(rate);
}

} // namespace kqv
