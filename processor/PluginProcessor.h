#pragma once

#include "processor/DataFolder.h"
#include "processor/HostParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor : public juce::AudioProcessor {
public:
    PluginProcessor();
    ~PluginProcessor() override;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Host parameters -------------------------------------------------------
    // parameterDefaults[index] = value; index 0 to 255 (others are ignored).
    void setParameterDefault(int index, float value);
    // The initial value of parameter `index` for callers of the per-index
    // interface; 0 outside 0 .. numberOfParameters - 1.
    float getParameterDefaultValue(int index) override;
    // "name: percent%" of a host parameter, the percentage truncated; ": 0%"
    // for an index without a parameter.
    juce::String getParameterDisplayText(int index) const;
    // Chooses the model of part 0..10 (BD to CH; other parts are clamped):
    // sets its select parameter to type / 16, telling the host, for the types
    // 0, 1, 2, 3, 5, 7 and 8; other types change nothing.
    void setPartInstrument(int part, int type);

    // Data folder and Config.ini -------------------------------------------
    // Fills dataFolder and dataFolderFile; always true.
    bool findDataFolder();
    // Reads dataFolder followed by `name`; always true, also when the file
    // is missing (the settings keep their values).
    bool readConfigFile(const char* name);
    const char* getDataFolder() const { return dataFolder; }

    // Initial value of each parameter index; entries 166 to 255 unused.
    float parameterDefaults[kqv::kParameterDefaultsSize] = {};
    // Count of parameter indices that carry values (the engine parameters).
    int numberOfParameters = kqv::kDefaultedParameterCount;

    // Read from Config.ini and kept; nothing acts on them.
    int lockToPresetLengths = 0;
    int emulationEngine = 4;

    // Creates the 83 named host parameters and adds them to this processor.
    juce::AudioProcessorValueTreeState parameterState;

    // The data folder with a trailing separator, and what derives from it.
    char dataFolder[kqv::kDataFolderSize] = {};
    char samplesPath[kqv::kDataFolderSize] = {}; // dataFolder followed by "Samples/"
    juce::File dataFolderFile;
    juce::File patternFolder; // the data folder's "Patterns"
    juce::File sampleFolder;  // the data folder's "Samples"

private:
    static BusesProperties makeBuses();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
