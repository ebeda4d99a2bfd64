// Parameter and sample-set steps of the processor that the patch functions
// call.

#include "processor/PluginProcessor.h"

#include "processor/HostParameterAccess.h"

void PluginProcessor::setParameterFromEditor(int index, float value)
{
    kqv::setHostParameterNotifyingHost(*this, index, value);
    if (engine != nullptr)
        engine->setParameter(index, value);
}

bool PluginProcessor::loadSampleSet(int, const char (&)[kqv::kPartCount][kqv::kKitPathLength])
{
    return true;
}
