#include "dsp/GlobalDspState.h"

#include <cmath>

namespace kqv {

void setGlobalSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate <= 0.0f)
        return;
    globalSampleRate = rate;
    globalRateRatio = 44100.0 / double(rate);
}

} // namespace kqv
