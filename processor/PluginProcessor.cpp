#include "processor/PluginProcessor.h"

#include "processor/ConfigIni.h"
#include "processor/HostParameterAccess.h"

#include <cmath>
#include <cstdio>

juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    BusesProperties buses;
    for (int i = 0; i < 25; ++i)
        buses = buses.withOutput("#" + juce::String(i + 1), juce::AudioChannelSet::stereo(), i == 0);
    return buses;
}

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor(makeBuses()),
      parameterState(*this, nullptr, "state", kqv::createNamedParameterLayout())
{
    // Host parameters 0 to 82 come from the state above; 83 to 277 follow.
    kqv::addGenericParameters(*this);

    kqv::fillParameterDefaults(parameterDefaults);
    for (int i = 0; i < numberOfParameters; ++i)
        kqv::setHostParameter(*this, i, parameterDefaults[i]);

    dataFolder[0] = 0;
    findDataFolder();
    if (dataFolderFile != juce::File()) {
        patternFolder = dataFolderFile.getChildFile("Patterns");
        sampleFolder = dataFolderFile.getChildFile("Samples");
    }
    readConfigFile("Config.ini");

    samplesPath[0] = 0;
    if (dataFolder[0] != 0) {
        const int written = std::snprintf(samplesPath, sizeof(samplesPath), "%sSamples/", dataFolder);
        if (written < 0 || size_t(written) >= sizeof(samplesPath))
            samplesPath[0] = 0; // a cut path would name another folder
    }
}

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

void PluginProcessor::setParameterDefault(int index, float value)
{
    if (index >= 0 && index < kqv::kParameterDefaultsSize)
        parameterDefaults[index] = value;
}

float PluginProcessor::getParameterDefaultValue(int index)
{
    if (index >= 0 && index < numberOfParameters && index < kqv::kParameterDefaultsSize)
        return parameterDefaults[index];
    return 0.0f;
}

juce::String PluginProcessor::getParameterDisplayText(int index) const
{
    float percent = kqv::getHostParameter(*this, index) * 100.0f;
    if (std::isnan(percent))
        percent = 0.0f;
    percent = juce::jlimit(0.0f, 100.0f, percent); // a host may have stored anything
    return kqv::getHostParameterName(*this, index) + ": " + juce::String(int(percent)) + "%";
}

void PluginProcessor::setPartInstrument(int part, int type)
{
    switch (type) {
    case 0: case 1: case 2: case 3: case 5: case 7: case 8:
        break;
    default:
        return;
    }
    const int firstSelect = 47; // BD select; the parts' selects follow in part order
    kqv::setHostParameterNotifyingHost(*this, firstSelect + juce::jlimit(0, 10, part), float(type) / 16.0f);
}

bool PluginProcessor::findDataFolder()
{
    kqv::findDataFolder(kqv::DataFolderSources::fromSystem(), dataFolder, sizeof(dataFolder),
                        dataFolderFile);
    return true;
}

bool PluginProcessor::readConfigFile(const char* name)
{
    if (dataFolder[0] == 0 || name == nullptr)
        return true;
    // The path is formed in a buffer of 256 characters; a longer one is not read.
    char path[256];
    const int written = std::snprintf(path, sizeof(path), "%s%s", dataFolder, name);
    if (written < 0 || size_t(written) >= sizeof(path))
        return true;
    kqv::ConfigIniSettings settings;
    settings.lockToPresetLengths = lockToPresetLengths;
    settings.emulationEngine = emulationEngine;
    if (kqv::readConfigIni(path, settings)) {
        lockToPresetLengths = settings.lockToPresetLengths;
        emulationEngine = settings.emulationEngine;
    }
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
