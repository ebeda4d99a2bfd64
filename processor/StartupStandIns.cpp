// Weak stand-ins for two processor functions that the start-up code defines:
// applying a pattern's stored values and loading a pattern's kit. They let
// this code link and be tested on its own; the real definitions replace them
// at link time, and this file goes once they are in.

#include "processor/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

#if defined(__GNUC__)
#define KQV_STAND_IN __attribute__((weak))
#else
#define KQV_STAND_IN
#endif

KQV_STAND_IN void PluginProcessor::applyPatternParameters(int p)
{
    if (engine == nullptr)
        return;
    p = std::clamp(p, 0, kqv::kPatternCount - 1);
    if (usePatternParameters != 0)
        for (int i = 0; i < kqv::kEngineParameterCount; ++i)
            if (i != kqv::kMasterVolume)
                kqv::setHostParameter(*this, i, engine->patternParameters[p][i]);
    engine->appliedParameterPattern = engine->currentPattern;
}

KQV_STAND_IN bool PluginProcessor::loadSampleSet(int, const char (&)[kqv::kPartCount][kqv::kKitPathLength])
{
    return false;
}
