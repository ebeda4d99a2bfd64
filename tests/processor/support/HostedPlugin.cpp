/*
 * Finds the built VST3 bundle from the module path fixed at build time and loads it through the
 * framework's VST3 hosting code.
 */
#include "support/HostedPlugin.h"

namespace kqvtest {

juce::File builtVst3Bundle()
{
    // The module lies in KQV1x.vst3/Contents/<architecture>/.
    return juce::File(KQV_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin(double rate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, builtVst3Bundle().getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    // Only the first description found is used, and the error text is dropped.
    return format.createInstanceFromDescription(*types[0], rate, blockSize, error);
}

} // namespace kqvtest
