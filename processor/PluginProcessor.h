#pragma once

#include "processor/formats/EngineCommit.h"
#include "processor/host/EngineDisplay.h"
#include "processor/host/EngineEditLock.h"
#include "processor/settings/DataFolder.h"
#include "processor/parameters/HostParameters.h"

#include "dsp/DelayRecords.h"
#include "util/WritablePages.h"
#include "samples/SampleBuffer.h"
#include "synth/Synth808.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace kqv {
struct DecodedSample;
}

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

    // Edits from the message thread (and the host's state thread) ------------
    // `edit` runs with the engine while no audio block renders (under the
    // callback lock; see EngineEditLock.h) and returns what it returns. Only
    // the change belongs inside. Never from the audio thread.
    template <typename Edit>
    decltype(auto) editEngine(Edit&& edit)
    {
        const kqv::EngineEditLock lock(getCallbackLock(), editLockHolds);
        return edit(*engine);
    }
    // The same for reading what the audio thread writes.
    template <typename Read>
    decltype(auto) readEngine(Read&& read) const
    {
        const kqv::EngineEditLock lock(getCallbackLock(), editLockHolds);
        return read(static_cast<const kqv::Synth808&>(*engine));
    }
    // The engine's current pattern, 0..127, as the audio thread left it.
    int getCurrentPattern() const;
    // The engine's state as the panels show it, copied between two blocks;
    // with takeTriggers its trigger marks are taken (see EngineDisplay.h).
    void readDisplay(kqv::EngineDisplay& display, bool takeTriggers);
    // A command of the engine's edit dispatcher (steps, parts, patterns,
    // modes, automation clears), between two blocks.
    void runCommand(int command, int value = -1);
    // How long the edits above (and the state's) held the callback lock.
    mutable kqv::LockHoldRecord editLockHolds;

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

    // Start-up and settings ------------------------------------------------
    void setRunning(bool run);
    // The pattern names (the patch each pattern was last saved as or loaded
    // from) and the sample folder (the data folder's "Samples" at first) are
    // read and written by the editor and by the host's state calls, which
    // may come from any thread: each access is a copy under namesLock.
    juce::String getPatternName(int p) const;
    void setPatternName(int p, const juce::String& name);
    juce::File getSampleFolder() const;
    void setSampleFolder(const juce::File& folder);
    // The pattern folder (the data folder's "Patterns" at first; the choosers
    // move it), where sample loads look for relative paths too. Likewise.
    juce::File getPatternFolder() const;
    void setPatternFolder(const juce::File& folder);
    void setMidiMode(int mode);
    void setSyncMode(int mode);
    void initialiseSettings();
    // Stored values of pattern p into the host parameters and the engine.
    void applyPatternParameters(int p);
    // The same without taking the callback lock: for the audio thread and
    // for code that holds the lock already.
    void applyStoredParameters(int p);
    void selectPattern(int p);
    // The current pattern selected again, its stored values applied (a step
    // button or a part selector may have chosen another one meanwhile).
    void reselectCurrentPattern();
    void setParameterFromEditor(int index, float value);

    // Sample loading into players -------------------------------------------
    bool loadSample(int part, int bank, const char* path);
    bool loadSampleSet(int bank, const char (&paths)[kqv::kPartCount][kqv::kKitPathLength]);
    bool loadSampleFromFile(kqv::PCMPlayer* player, const char* path);
    bool loadSampleFromMemory(kqv::PCMPlayer* player, const void* data, size_t size);
    bool loadChannelFromMemory(kqv::SampleBuffer* target, const void* data, size_t size, int channel);
    // Hands a decoded pair to the player as every load above does: its rate,
    // the exchange of its first pairs, the sample gain. False without both
    // channels.
    bool loadDecodedSample(kqv::PCMPlayer* player, kqv::DecodedSample& decoded);
    void setSampleGain(float gain);

    // MIDI input, learn and maps -------------------------------------------
    void handleMidiEvent(const juce::MidiMessage& message);
    void noteOn(int note, int velocity, int channel);
    void noteOff(int note, int channel);
    static bool isDrumNote(int note);
    void resetMidiMaps();
    void setMidiControllerMapping(int controller, int parameter);
    // The lowest controller mapped to `parameter`, -1 for none: on the audio
    // thread; controllerOfParameter for other threads.
    int findMidiControllerMapping(int parameter) const;
    int controllerOfParameter(int parameter) const;
    static float getMidiControllerScale(int parameter);

    // Patch, kit, parameter and MIDI-map files; pattern imports --------------
    // A save that fails returns false with errno telling why and leaves the
    // files it would have replaced as they were.
    bool savePatch(const char* path);
    bool loadPatch(const char* path);
    // A pattern text file into the current pattern's record; false, with
    // the record as it was, when it cannot be read.
    bool loadPatternFile(const char* path);
    bool saveKit(const char* path);
    bool loadKit(const char* path);
    bool writeParameterFile(const char* path);
    bool readParameterFile(const char* path);
    bool writeMidiMapFile(const char* path);
    bool parseMidiMapFile(const char* path);
    void resetParametersToDefaults();
    // The ReBirth song's 808 patterns into 0..31, its 909 patterns into
    // 32..63; true when either imported.
    bool importRebirthPatterns(const char* path);
    // A TR-909 pattern dump into patterns 0..47.
    bool importTr909Sysex(const char* path);
    // For the file functions: runs their changes to the engine through
    // editEngine.
    kqv::CommitToEngine commitBetweenBlocks();

    // Buses, channels, start-up and sample sets -------------------------------
    bool canAddBus(bool isInput) const override;
    bool canRemoveBus(bool isInput) const override;
    const juce::String getInputChannelName(int channelIndex) const override;
    const juce::String getOutputChannelName(int channelIndex) const override;
    bool isInputChannelStereoPair(int index) const override;
    bool isOutputChannelStereoPair(int index) const override;
    // applyPatternParameters of the engine's current pattern.
    void applyPatternParameters();
    // Sets host parameter `index` telling the host; with alsoEngine also the
    // engine parameter, which becomes the last-touched one. The two-argument
    // form sets both.
    void setParameterFromEditor(int index, float value, bool alsoEngine);
    // Decodes the embedded sample sets into the engine's players (start-up).
    void loadBuiltInSampleSets();
    // Taken by every sample load, so that loads from different non-audio
    // threads (editor, state restore) follow one another. Never the audio
    // thread's.
    std::mutex sampleLoadLock;

    // Members, in the order the start-up sets them ----------------------------
    // The settings and flags below that both threads use are atomic: the
    // editor reads them for display and flips the switches, the audio block
    // reads them and, for transport and tempo, writes them.
    juce::AudioPlayHead::CurrentPositionInfo hostPosition;
    std::atomic<int> uiWidth{760};
    std::atomic<int> uiHeight{897};
    std::atomic<int> syncMode{1};
    std::atomic<int> midiMode{0};
    std::atomic<int> midiOutput{0};
    std::atomic<int> midiLearn{0};
    std::atomic<int> patternLock{0};
    std::atomic<int> usePatternParameters{1};
    std::atomic<int> usePitchMode{0};
    std::atomic<int> useLatchPitch{1};
    std::atomic<int> useOutputLimiter{1};
    std::atomic<int> useMidiNoteTrigger{1};
    std::unique_ptr<kqv::Synth808> engine;
    int heldVelocity[128] = {};
    int pressOrder[128] = {};
    int pressCounter = 0;
    int lastMidiNote = 0;
    // The controller and key maps: the audio thread reads them and MIDI
    // learn writes them; other threads use them under the callback lock.
    int midiControllerMap[128];
    int midiKeyMap[128];
    std::atomic<double> tempo{120.0};
    // Host sync memory of the audio block processing.
    double hostStepPhase = 0.0;
    double previousHostStepPhase = 0.0;
    int syncBlockCount = 0;
    double lastHostTicks = -100000000.0;
    int wasHostSynced = 0;
    int sentNoteStates[128] = {};
    std::unique_ptr<juce::AudioFormatManager> formatManager;
    std::atomic<int> midiActivity{0};
    bool midiMapChanged = false;
    std::atomic<int> multioutEnabled{0};
    std::atomic<bool> running{false};
    std::atomic<bool> startStopLatch{false};
    float sampleGain = 1.0f;

    // Kept but never rendered: cleared by the start/stop control only.
    std::unique_ptr<kqv::DelayLine> delayLines[2];
    std::unique_ptr<kqv::DelayBuffer> echoBuffers[2];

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

private:
    static BusesProperties makeBuses();

    // The engine, this object and the host parameters: what edits write
    // under the callback lock, made writable again after any fork.
    kqv::PagesKeptWritable writableAfterFork;

    mutable std::mutex namesLock;
    juce::String patternNames[kqv::kPatternCount];
    juce::File sampleFolder;
    juce::File patternFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
