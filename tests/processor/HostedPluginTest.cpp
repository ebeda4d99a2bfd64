// Loads the built KQV1x.vst3 through JUCE's own VST3 host code and checks
// what a host sees.

#include "support/ExpectedHostParameters.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace {

juce::File vst3Bundle()
{
    // The module lies in KQV1x.vst3/Contents/<architecture>/.
    return juce::File(KQV_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(juce::PluginDescription* descriptionOut = nullptr)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, vst3Bundle().getFullPathName());
    if (types.isEmpty())
        return nullptr;
    if (descriptionOut != nullptr)
        *descriptionOut = *types[0];
    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], 44100.0, 512, error);
    return instance;
}

} // namespace

TEST(HostedPlugin, DescriptionAsAHostSeesIt)
{
    ASSERT_TRUE(vst3Bundle().exists()) << vst3Bundle().getFullPathName();
    juce::PluginDescription description;
    auto plugin = loadPlugin(&description);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(description.name, "KQV1x");
    EXPECT_EQ(description.manufacturerName, "Corvanta");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.category, "Instrument|Drum|Sampler|Synth");
    EXPECT_EQ(plugin->getBusCount(false), 25);
    EXPECT_EQ(plugin->getBusCount(true), 0);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_TRUE(plugin->producesMidi());
}

TEST(HostedPlugin, ProcessesFiniteAudio)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    plugin->setPlayConfigDetails(0, 2, 44100.0, 512);
    plugin->prepareToPlay(44100.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block) {
        plugin->processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
    }
    plugin->releaseResources();
}

TEST(HostedPlugin, ParametersInOrderWithStableIds)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    // The 278 parameters come first; the wrapper adds its own after them.
    ASSERT_GT(parameters.size(), expected::kParameterCount);

    for (int index = 0; index < expected::kParameterCount; ++index) {
        const bool named = index < expected::kNamedCount;
        const std::string id = named ? expected::namedParameters[index].id : expected::genericId(index);
        const std::string name = named ? expected::namedParameters[index].name : expected::genericName(index);
        const float declared = named ? expected::namedParameters[index].declaredDefault : 0.0f;
        const float initial = named ? expected::namedParameters[index].initialValue
                                    : expected::genericInitialValue(index);
        SCOPED_TRACE(id);
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[index]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getName(100).toStdString(), name);
        // A host stores automation and values under this number.
        const auto vstId = juce::uint32(juce::String(id).hashCode()) & 0x7fffffffu;
        EXPECT_EQ(parameter->getParameterID(), juce::String(vstId));
        EXPECT_FLOAT_EQ(parameter->getDefaultValue(), declared);
        EXPECT_FLOAT_EQ(parameter->getValue(), initial);
        EXPECT_TRUE(parameter->isAutomatable());
    }
    EXPECT_EQ(parameters[expected::kParameterCount]->getName(100), "Bypass");
}
