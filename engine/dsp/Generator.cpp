/*
 * Default behaviour of the Generator base: silent render and tick, and plain setters.
 */
#include "dsp/Generator.h"

#include "dsp/GlobalDspState.h"

namespace kqv {

Generator::Generator()
{
    // Each construction writes the process-wide rate and ratio back to 44.1 kHz, for every voice
    // of every instance.
    globalSampleRate = 44100.0;
    globalRateRatio = 1.0;
}

void Generator::renderBlock(float*, int, const int*, int) {}

float Generator::tick()
{
    return 0.0f;
}

void Generator::setLevelScale(float x)
{
    levelScale = (1.0f - x) + nextGuard();
}

void Generator::setContext(uint64_t value)
{
    context = value;
}

void Generator::setRange(float value)
{
    range = value;
}

float Generator::getRange()
{
    return range;
}

} // namespace kqv
