// Loads the built KQV1x.vst3 through JUCE's own VST3 host code and checks
// what a host sees.

#include "support/ExpectedHostParameters.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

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
    EXPECT_EQ(description.version, "1.6.1.3");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.category, "Instrument|Drum|Sampler|Synth");
    ASSERT_EQ(plugin->getBusCount(false), 25);
    EXPECT_EQ(plugin->getBusCount(true), 0);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_TRUE(plugin->producesMidi());

    // The main bus is the stereo one and active; every bus is a stereo pair.
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "#1");
    EXPECT_EQ(plugin->getBus(false, 24)->getName(), "#25");
    EXPECT_TRUE(plugin->getBus(false, 0)->isEnabled());
    EXPECT_EQ(plugin->getChannelLayoutOfBus(false, 0), juce::AudioChannelSet::stereo());
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(plugin->getBus(false, i)->getDefaultLayout(), juce::AudioChannelSet::stereo()) << i;

    // A single program is not shown to the host as a program list; where
    // one is shown, it is the one named "Default".
    EXPECT_LE(plugin->getNumPrograms(), 1);
    if (plugin->getNumPrograms() == 1) {
        EXPECT_EQ(plugin->getProgramName(0), "Default");
    }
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

TEST(HostedPlugin, FiniteOutputAtEveryRateAndBlockSize)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    constexpr int kMaxBlock = 4096;
    // Fixed sizes from 1 to the largest, then sizes that change every block.
    std::vector<int> sizes = {1, 2, 3, 17, 64, 511, 512, 1024, 4095, kMaxBlock};
    juce::Random random(1234);
    for (int i = 0; i < 40; ++i)
        sizes.push_back(1 + random.nextInt(kMaxBlock));

    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        plugin->prepareToPlay(rate, kMaxBlock);
        const int channels = std::max(2, plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, kMaxBlock);
        int note = 0;
        for (const int n : sizes) {
            // Notes of every part, so the voices sound where MIDI reaches them.
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 35 + note % 17, juce::uint8(100)), 0);
            midi.addEvent(juce::MidiMessage::noteOff(1, 35 + (note + 8) % 17), n - 1);
            ++note;
            buffer.setSize(channels, n, false, false, true);
            buffer.clear();
            plugin->processBlock(buffer, midi);
            for (int c = 0; c < channels; ++c) {
                const float* samples = buffer.getReadPointer(c);
                ASSERT_TRUE(std::all_of(samples, samples + n, [](float v) { return std::isfinite(v); }))
                    << "block of " << n << ", channel " << c;
            }
        }
        plugin->releaseResources();
    }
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

namespace {

// The value parameter `index` takes when it is set to `value`: a switch
// takes 0 or 1 at once, although the host's copy shows what it set until
// the plug-in answers.
float legalValue(int index, float value)
{
    const bool isSwitch = index < expected::kNamedCount && expected::namedParameters[index].kind != expected::Kind::Float;
    return isSwitch ? std::round(value) : value;
}

} // namespace

// A host's round trip of the state, in the order a validator takes it: every
// parameter set to a value of its own in a random order, the state saved,
// every parameter set to another value, the state restored: each parameter
// has the value it was saved with. Several orders.
TEST(HostedPlugin, EveryParameterComesBackWithTheState)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_GT(parameters.size(), expected::kParameterCount);
    for (const unsigned seed : {0x624980u, 1u, 20261214u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<int> order(size_t(expected::kParameterCount));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<float> saved(order.size());
        for (int index : order) {
            const float value = float(random() % 1000) / 999.0f;
            parameters[index]->setValue(value);
            saved[size_t(index)] = legalValue(index, value);
        }
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        std::shuffle(order.begin(), order.end(), random);
        for (int index : order)
            parameters[index]->setValue(float(random() % 1000) / 999.0f);
        plugin->setStateInformation(state.getData(), int(state.getSize()));
        for (int index = 0; index < expected::kParameterCount; ++index)
            EXPECT_NEAR(parameters[index]->getValue(), saved[size_t(index)], 1.0e-6f)
                << parameters[index]->getName(100);
    }
}
