#include "processor/PluginProcessor.h"

juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    BusesProperties buses;
    for (int i = 0; i < 25; ++i)
        buses = buses.withOutput("#" + juce::String(i + 1), juce::AudioChannelSet::stereo(), i == 0);
    return buses;
}

PluginProcessor::PluginProcessor() : juce::AudioProcessor(makeBuses()) {}

PluginProcessor::~PluginProcessor() = default;

void PluginProcessor::prepareToPlay(double, int) {}

void PluginProcessor::releaseResources() {}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    for (const auto& set : layouts.outputBuses)
        if (!set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    return layouts.inputBuses.isEmpty() && !layouts.outputBuses.isEmpty()
        && layouts.outputBuses[0] == juce::AudioChannelSet::stereo();
}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

bool PluginProcessor::hasEditor() const { return true; }
const juce::String PluginProcessor::getName() const { return JucePlugin_Name; }
bool PluginProcessor::acceptsMidi() const { return true; }
bool PluginProcessor::producesMidi() const { return true; }
bool PluginProcessor::isMidiEffect() const { return false; }
double PluginProcessor::getTailLengthSeconds() const { return 0.0; }
int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram(int) {}
const juce::String PluginProcessor::getProgramName(int) { return "Default"; }
void PluginProcessor::changeProgramName(int, const juce::String&) {}
void PluginProcessor::getStateInformation(juce::MemoryBlock&) {}
void PluginProcessor::setStateInformation(const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
