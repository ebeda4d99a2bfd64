// The plug-in state as the host keeps it in its project.

#include "processor/PluginProcessor.h"

void PluginProcessor::getStateInformation(juce::MemoryBlock&) {}

void PluginProcessor::setStateInformation(const void*, int) {}
