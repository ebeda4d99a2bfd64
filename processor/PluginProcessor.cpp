#include "processor/PluginProcessor.h"

#include "processor/settings/ConfigIni.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/state/UnsharedText.h"

#include "dsp/SharedTables.h"
#include "util/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kOutputBusCount = 25;
// canAddBus allows a new output bus only below this many.
constexpr int kAddableOutputBusLimit = 16;
// The project's version, as hosts see it too.
constexpr const char* kVersionText = JucePlugin_VersionString " PC 64-bit ";

} // namespace

juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    BusesProperties buses;
    for (int i = 0; i < kOutputBusCount; ++i)
        buses = buses.withOutput("#" + juce::String(i + 1), juce::AudioChannelSet::stereo(), i == 0);
    return buses;
}

// The start-up, in order. The base class takes the 25 stereo output buses,
// then the engine is created with its voices, patterns and automation, and
// the value-tree state adds the named host parameters.
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor(makeBuses()),
      engine(std::make_unique<kqv::Synth808>()),
      parameterState(*this, nullptr, "state", kqv::createNamedParameterLayout())
{
    // The folders start as empty files and the pattern names as empty strings
    // (their constructors); the delay records that nothing renders follow.
    uiWidth = 760;
    uiHeight = 897;
    hostPosition.resetToDefault();
    lastHostTicks = -100000000.0;
    tempo = 120.0;
    midiOutput = 0;
    multioutEnabled = 0;
    sampleGain = 1.0f;
    for (auto& line : delayLines)
        line = std::make_unique<kqv::DelayLine>();
    for (auto& buffer : echoBuffers)
        buffer = std::make_unique<kqv::DelayBuffer>();

    std::fill(std::begin(heldVelocity), std::end(heldVelocity), 0);
    std::fill(std::begin(pressOrder), std::end(pressOrder), 0);
    pressCounter = 0;
    midiMode = 0;
    syncMode = 1;

    // Host parameters 83 to 277 follow the named ones.
    kqv::addGenericParameters(*this);

    midiLearn = 0;
    std::fill(std::begin(midiControllerMap), std::end(midiControllerMap), -1);
    std::fill(std::begin(midiKeyMap), std::end(midiKeyMap), -1);
    lockToPresetLengths = 0;
    emulationEngine = 4;
    usePatternParameters = 1;
    usePitchMode = 0;
    useLatchPitch = 1;
    useOutputLimiter = 1;
    useMidiNoteTrigger = 1;
    numberOfParameters = kqv::kDefaultedParameterCount;

    std::fill(parameterDefaults, parameterDefaults + numberOfParameters, 0.0f);
    kqv::fillParameterDefaults(parameterDefaults);
    for (int i = 0; i < numberOfParameters; ++i)
        kqv::setHostParameter(*this, i, parameterDefaults[i]);
    for (int p = 0; p < kqv::kPatternCount; ++p)
        for (int i = 0; i < numberOfParameters; ++i)
            engine->setPatternParameter(i, p, parameterDefaults[i]);
    engine->selectPattern(0);

    formatManager = std::make_unique<juce::AudioFormatManager>();
    formatManager->registerBasicFormats();

    dataFolder[0] = 0;
    findDataFolder();
    // Neither folder is created on disk.
    if (dataFolderFile != juce::File()) {
        setPatternFolder(dataFolderFile.getChildFile("Patterns"));
        setSampleFolder(dataFolderFile.getChildFile("Samples"));
    }
    initialiseSettings();
    readConfigFile("Config.ini");
    midiMapChanged = false;
    midiActivity = 0;

    // The engine's sample folder holds fewer characters than samplesPath; a
    // path that does not fit is not handed over at all, since a cut one
    // would name another folder.
    samplesPath[0] = 0;
    if (dataFolder[0] != 0) {
        const int written = std::snprintf(samplesPath, sizeof(samplesPath), "%sSamples/", dataFolder);
        if (written < 0 || size_t(written) >= sizeof(samplesPath))
            samplesPath[0] = 0;
    }
    if (!engine->setDataFolder(samplesPath))
        engine->setDataFolder("");

    engine->loadFactorySamples();
    loadBuiltInSampleSets();
    kqv::buildPlaybackPitchTable();

    writableAfterFork.add(engine.get(), sizeof(kqv::Synth808));
    writableAfterFork.add(this, sizeof(PluginProcessor));
    for (auto* parameter : getParameters())
        writableAfterFork.add(parameter, std::max(sizeof(juce::AudioParameterFloat), sizeof(juce::AudioParameterInt)));
}

PluginProcessor::~PluginProcessor()
{
    formatManager.reset();
    engine.reset();
    for (auto& line : delayLines)
        line.reset();
    kqv::trace("Version: %s %s\n", "KQV1x", kVersionText);
    // The names, folders, value-tree state and echo buffers go with the
    // members; the base class then deletes the parameter objects.
}

void PluginProcessor::prepareToPlay(double, int) {}

void PluginProcessor::releaseResources() {}

// Exactly the 25 declared stereo output buses, the main one the stereo set;
// input buses are not looked at.
bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.outputBuses.size() < kOutputBusCount
        || layouts.outputBuses[0] != juce::AudioChannelSet::stereo())
        return false;
    for (int i = 0; i < kOutputBusCount; ++i)
        if (layouts.outputBuses[i].size() != 2)
            return false;
    return true;
}

bool PluginProcessor::canAddBus(bool isInput) const
{
    return !isInput && getBusCount(false) < kAddableOutputBusLimit;
}

bool PluginProcessor::canRemoveBus(bool isInput) const
{
    return !isInput && getBusCount(false) > 1;
}

const juce::String PluginProcessor::getInputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

const juce::String PluginProcessor::getOutputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

bool PluginProcessor::isInputChannelStereoPair(int) const { return true; }
bool PluginProcessor::isOutputChannelStereoPair(int index) const { return index == 0; }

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

void PluginProcessor::setRunning(bool run)
{
    running = run;
    if (engine == nullptr)
        return;
    editEngine([run](kqv::Synth808& e) {
        const int state = run ? 1 : 0;
        if (e.running == state)
            return;
        e.stepSampleCounter = 0;
        e.stepPhase = 0.0;
        e.samplesSinceStart = 0.0;
        e.currentStep = 0;
        e.running = state;
    });
}

int PluginProcessor::getCurrentPattern() const
{
    if (engine == nullptr)
        return 0;
    return readEngine([](const kqv::Synth808& e) { return std::clamp(e.currentPattern, 0, kqv::kPatternCount - 1); });
}

void PluginProcessor::readDisplay(kqv::EngineDisplay& display, bool takeTriggers)
{
    if (engine == nullptr)
        return;
    editEngine([&](kqv::Synth808& e) { display.copyFrom(e, takeTriggers); });
    engine->kitPaths.copyRow(display.currentPattern, display.kitPaths);
}

void PluginProcessor::runCommand(int command, int value)
{
    if (engine != nullptr)
        editEngine([command, value](kqv::Synth808& e) { e.handleCommand(command, value); });
}

juce::String PluginProcessor::getPatternName(int p) const
{
    const std::lock_guard<std::mutex> lock(namesLock);
    return kqv::unsharedCopy(patternNames[std::clamp(p, 0, kqv::kPatternCount - 1)]);
}

void PluginProcessor::setPatternName(int p, const juce::String& name)
{
    juce::String own = kqv::unsharedCopy(name);
    const std::lock_guard<std::mutex> lock(namesLock);
    std::swap(patternNames[std::clamp(p, 0, kqv::kPatternCount - 1)], own);
}

juce::File PluginProcessor::getPatternFolder() const
{
    const std::lock_guard<std::mutex> lock(namesLock);
    return kqv::unsharedCopy(patternFolder);
}

void PluginProcessor::setPatternFolder(const juce::File& folder)
{
    juce::File own = kqv::unsharedCopy(folder);
    const std::lock_guard<std::mutex> lock(namesLock);
    std::swap(patternFolder, own);
}

juce::File PluginProcessor::getSampleFolder() const
{
    const std::lock_guard<std::mutex> lock(namesLock);
    return kqv::unsharedCopy(sampleFolder);
}

void PluginProcessor::setSampleFolder(const juce::File& folder)
{
    juce::File own = kqv::unsharedCopy(folder);
    const std::lock_guard<std::mutex> lock(namesLock);
    std::swap(sampleFolder, own);
}

void PluginProcessor::setMidiMode(int mode)
{
    midiMode = mode;
}

void PluginProcessor::setSyncMode(int mode)
{
    syncMode = mode;
}

void PluginProcessor::initialiseSettings()
{
    syncMode = 1;
    midiMode = 0;
    patternLock = 0;
    running = false;
    startStopLatch = false;
    emulationEngine = 4;
}

// With pattern parameters in use, the pattern's stored values of the engine
// parameters go into the host parameters, all but the master volume, which
// stays where the user or host set it. In every case the engine's current
// pattern counts as applied, so the audio block copies host values into the
// engine again. The audio thread (a note that selects a pattern) calls this
// directly; other threads through applyPatternParameters, between blocks.
void PluginProcessor::applyStoredParameters(int p)
{
    if (engine == nullptr)
        return;
    if (usePatternParameters != 0) {
        const int pattern = std::clamp(p, 0, kqv::kPatternCount - 1);
        for (int i = 0; i < kqv::kDefaultedParameterCount; ++i)
            if (i != kqv::kMasterVolume)
                kqv::setHostParameter(*this, i, engine->patternParameters[pattern][i]);
    }
    engine->appliedParameterPattern = engine->currentPattern;
}

void PluginProcessor::applyPatternParameters(int p)
{
    if (engine != nullptr)
        editEngine([this, p](kqv::Synth808&) { applyStoredParameters(p); });
}

void PluginProcessor::applyPatternParameters()
{
    if (engine != nullptr)
        editEngine([this](kqv::Synth808& e) { applyStoredParameters(e.currentPattern); });
}

// The pattern becomes current (or queued) and its stored values apply, in
// one step between two blocks: no block copies the old pattern's host values
// into the new pattern's stored values.
void PluginProcessor::selectPattern(int p)
{
    if (engine == nullptr)
        return;
    editEngine([this, p](kqv::Synth808& e) {
        e.selectPattern(std::clamp(p, 0, kqv::kPatternCount - 1));
        applyStoredParameters(e.currentPattern);
    });
}

void PluginProcessor::reselectCurrentPattern()
{
    if (engine == nullptr)
        return;
    editEngine([this](kqv::Synth808& e) {
        e.selectPattern(e.currentPattern);
        applyStoredParameters(e.currentPattern);
    });
}

void PluginProcessor::setParameterFromEditor(int index, float value)
{
    setParameterFromEditor(index, value, true);
}

// The host parameter and the engine parameter change together between two
// blocks; the host hears of it after, outside the lock, since a host may
// answer on this thread.
void PluginProcessor::setParameterFromEditor(int index, float value, bool alsoEngine)
{
    if (engine == nullptr) {
        kqv::setHostParameterNotifyingHost(*this, index, value);
        return;
    }
    editEngine([&](kqv::Synth808& e) {
        kqv::setHostParameter(*this, index, value);
        if (alsoEngine)
            e.setParameterAndRemember(index, value);
    });
    kqv::notifyHostOfParameter(*this, index, value);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
