#include "dsp/Generator.h"

#include "dsp/GlobalDspState.h"

namespace kqv {

Generator::Generator()
{
    globalSampleRate = 44100.0;
    globalRateRatio = 1.0;
}

void Generator::renderBlock(float*, int, const int*, int) {}

float Generator::tick()
{
    return 0.0f;
}

void Generator::setAccent(float value)
{
    accent = value;
}

void Generator::setLevel(float x)
{
    level = x * levelScale;
}

void Generator::setLevelScale(float x)
{
    levelScale = (1.0f - x) + nextGuard();
}

void Generator::setLength(float value)
{
    length = value;
}

void Generator::trigger(int v)
{
    if (v > 0) {
        pendingVelocity = v;
        sampleCounter = 0;
    }
}

void Generator::choke(int v)
{
    if (v > 0)
        chokeFlag = 1;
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

bool Generator::advanceControlPhase()
{
    controlPhase += float(globalRateRatio);
    if (controlPhase >= 1.0f) {
        controlPhase -= 1.0f;
        return true;
    }
    return false;
}

} // namespace kqv
