#pragma once
// The drum engine of one plug-in instance: transport, pattern memory,
// parameters with their per-pattern values and automation, every voice and
// sample player, the mixer and the note-input state. Other parts of the
// program read and write its fields directly; edits go through
// handleCommand.

#include "dsp/ExpSmoother.h"
#include "dsp/NoiseSource.h"
#include "params/AutomationTable.h"
#include "params/EngineParameter.h"
#include "params/ParameterSlot.h"
#include "patterns/PartId.h"
#include "patterns/Pattern.h"
#include "samples/KitPathTable.h"
#include "synth/AuditionQueue.h"
#include "synth/MuteSmoothers.h"
#include "synth/SmoothedParameters.h"
#include "synth/voicesetup/SetupSignals.h"
#include "util/EngineRandom.h"
#include "voices/606/Metal606TableSet.h"
#include "voices/filter/SideChain.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kqv {

class BassDrum808;
class Snare808;
class Perc808;
class Rimshot808;
class Clap808;
class CowBell808;
class Cymbal808;
class Hihat808;
class Claves808;
class Maracas808;
class PCMPlayer;
class BassDrum909;
class Noise909;
class Clap909;
class Bd909;
class Sd909;
class Perc909;
class Bd606;
class Sd606;
class Perc606;
class Cy606;
class Metal606;
class PCF;
struct MultiTapDelay;

constexpr int kPatternCount = 128;
constexpr int kKitPathLength = kKitPathSize;
static_assert(kKitPatternCount == kPatternCount, "a kit path row per pattern");
constexpr int kOutputPairCount = 32;
constexpr int kFactory909PlayerCount = 13;
constexpr int kLayerPlayerCount = 19;
constexpr int kSet505PlayerCount = 16;
constexpr int kSet707727PlayerCount = 32;

// Which voices play a part: the integer part of 16 x the part's select value.
enum VoiceModel : int {
    kModel808 = 0,
    kModel909 = 1,
    kModel606 = 2,
    kModelKit = 3,
    kModel505 = 5,
    kModel707 = 7,
    kModel727 = 8,
};

// One output bus as render sees it: left and right sample pointers, either
// of which may be null (the bus then receives nothing).
struct OutputPair {
    float* left = nullptr;
    float* right = nullptr;
};

class Synth808 {
public:
    Synth808();
    ~Synth808();
    Synth808(const Synth808&) = delete;
    Synth808& operator=(const Synth808&) = delete;

    // --- Engine object ---
    Pattern& getCurrentPattern();
    void selectPattern(int p);
    // The sample folder (UTF-8, ending with a separator). False, with the
    // folder as it was, when the path does not fit dataFolder.
    bool setDataFolder(const char* path);
    void setTempo(double bpm);
    // A new rate also settles the smoothing (settleSmoothing).
    void setSampleRate(float rate);
    // The next render starts every smoothed parameter value and the mixer's
    // part gains at their targets instead of gliding there, so the first
    // note sounds at its level. Asked for at construction, at a new sample
    // rate, and by the processor when it restores a state. Any thread.
    void settleSmoothing();

    // --- Parameters and automation ---
    // The current value, the current pattern's stored value while values
    // are kept per pattern, and an automation point at the current step
    // while the PCF row is written and the value differs from the stored one.
    void setParameter(int i, float v);
    // setParameter of each change in order, the automation they record
    // written in one pass over the table (AutomationTable::recordAll).
    // Allocates nothing: safe on the audio thread and under the callback lock.
    struct ParameterChange {
        int index;
        float value;
    };
    void setParameters(const ParameterChange* changes, int n);
    void setParameterAndRemember(int i, float v);
    void setPatternParameter(int i, int p, float v);
    float getPatternParameter(int i, int p) const;
    float getParameterValue(int i) const;
    float getPatternParameterOrCurrent(int i, int p) const;
    float getEffectiveParameter(int i) const;
    bool findAutomationPoint(int i) const;
    void reloadParameters(int p, int s);

    // --- Render ---
    // pairs: kOutputPairCount output pairs (pair 0 the main bus).
    void render(const OutputPair* pairs, int channelCount, int n);

    // --- Step trigger ---
    void triggerStep(PatternStep step);
    void updateStepIndicators(PatternStep step);
    int voiceModel(int part) const;

    // --- Note input ---
    void NoteOn(int note, int velocity, int channel);
    void NoteOff(int channel, int note);
    void stopKitPlayers();
    void setPartSolo(int part, int on);

    // Seeds the engine's random generator (the clap round robins).
    void seedRandom(uint32_t seed) { random.setSeed(seed); }

    // --- Transport and edit state ---
    int running = 0;
    int appliedParameterPattern = 0;
    int currentPattern = 0;
    int nextPattern = 0;
    int currentStep = 0;
    int patternWrite = 1;
    int lengthEditMode = 0;
    int switchPatternImmediately = 1;
    float sampleRate = 44100.0f;
    Pattern patterns[kPatternCount];
    ParameterSlot parameters[kParameterSlotCount];
    float patternParameters[kPatternCount][kParameterSlotCount];
    AutomationTable automation;
    double tempo = 120.0;
    double samplesPerStep = 5512.5;
    int stepSampleCounter = 0;
    double stepPhase = 0.0;
    double samplesSinceStart = 0.0;
    double stepRateFactor = 1.0;
    PatternStep lastStep = {};
    PatternStep lastTriggeredStep = {};
    int editPart = 0;
    int stepPageOffset = 0;
    int flamEditMode = 0;
    int usePatternParameters = 1;
    int useLatchPitch = 1;
    int usePitchMode = 0;
    int followPlayPage = 0;
    // Voices and players at rest skip their ticks and setters, which gives
    // the same samples; off, every voice is set up and ticked every sample.
    bool restShortcuts = true;

    // --- 808 voices ---
    std::unique_ptr<BassDrum808> bassDrum808;
    std::unique_ptr<Snare808> snare808;
    std::unique_ptr<Perc808> perc808[3];
    std::unique_ptr<Rimshot808> rimshot808;
    std::unique_ptr<Clap808> clap808;
    std::unique_ptr<CowBell808> cowBell808;
    std::unique_ptr<Cymbal808> cymbal808;
    std::unique_ptr<Hihat808> openHihat808;
    std::unique_ptr<Hihat808> closedHihat808;
    std::unique_ptr<Claves808> claves808;
    std::unique_ptr<Maracas808> maracas808;

    // --- Kit players ---
    std::unique_ptr<PCMPlayer> kitPlayers[kPatternCount][kPartCount];
    PCMPlayer* activePlayers[kPartCount] = {};
    // The kit players the step trigger has made active since the last stop
    // of the kit players, one bit each (pattern x kPartCount + part): the
    // only ones that can sound, so a stop need not visit the other 1400.
    uint64_t kitPlayersInUse[(kPatternCount * kPartCount + 63) / 64] = {};

    // --- Filter-effect input and note state ---
    SideChain sideChain;
    float noteGain[kPartCount];
    int soloMuted[kPartCount] = {};
    int soloed[kPartCount] = {};
    int partSelected[kPartCount] = {};
    float pitchOffset[kPartCount] = {};

    // --- 909 voices and players ---
    std::unique_ptr<PCMPlayer> factory909Players[kFactory909PlayerCount];
    std::unique_ptr<BassDrum909> bassDrum909;
    std::unique_ptr<Noise909> noise909[2];
    std::unique_ptr<Clap909> clap909;
    std::unique_ptr<Bd909> bd909;
    std::unique_ptr<Sd909> sd909;
    std::unique_ptr<Perc909> perc909[3];

    // --- Improved-model sample layers (slot 9 holds an idle player) ---
    std::unique_ptr<PCMPlayer> layerPlayers[kLayerPlayerCount];

    // --- 606 voices ---
    std::unique_ptr<Perc606> perc606[2];
    std::unique_ptr<Bd606> bd606;
    std::unique_ptr<Sd606> sd606;
    std::unique_ptr<Cy606> cy606[5];
    std::unique_ptr<Metal606> metal606;

    // --- Sample sets and effects ---
    std::unique_ptr<PCMPlayer> set505Players[kSet505PlayerCount];
    std::unique_ptr<PCMPlayer> set707727Players[kSet707727PlayerCount];
    std::unique_ptr<PCF> pcfLeft;
    std::unique_ptr<PCF> pcfRight;
    int noteStates[128] = {};

    // --- Model switches ---
    int improved606 = 1;
    int improved808 = 1;
    int improved909 = 1;
    int multiOutEnabled = 0;

    // --- Mixer and the rest ---
    ExpSmoother dcBlockers[2];
    MuteSmoothers muteSmoothers;
    int lastTouchedParameter = -1;
    NoiseSource noiseSource;
    ExpSmoother emphasisTrackers[2];
    char dataFolder[kKitPathLength] = {};
    // Never read by the audio thread; guarded by its own lock.
    KitPathTable kitPaths;

private:
    // setParameter without the recording: true with `recorded` set when the
    // change records an automation point.
    bool storeParameter(int i, float v, AutomationPoint& recorded);

    // --- Voice setup (VoiceParameterApplication.cpp) ---
    // The rules of the voice setup tables are applied again only when an
    // input they read has changed since the last sample (or the voice was
    // not set up in the last sample, or its last tick started a hit);
    // smoothing runs only while a smoothed value still moves. Without the
    // rest shortcuts every rule is applied every sample.
    void applyVoiceParameters(float tune, float accent1, float accent2, float accent3,
                              float (&partL)[kPartCount], float (&partR)[kPartCount]);
    void applyPartPlayers(SetupInputs& in, bool allAnew, float (&partL)[kPartCount],
                          float (&partR)[kPartCount]);
    void setUp909Layers();
    // Reads what may have changed from outside since the last look (parameter
    // values and smoothed values, note gains, pitch offsets, the latch) and
    // raises their signals; sets the filter effect's controls and has the
    // mixer read its controls at the next sample. Called at each render call
    // and after each reload.
    void noticeInputChanges();
    // One smoothing step of parameter i (skipped once it no longer moves);
    // returns the smoothed value.
    float advanceSmoothing(int i)
    {
        if (restShortcuts && !(smoothingMoves & kSmoothing.bitOf[i]))
            return parameters[i].smoothed;
        return smoothingStep(i);
    }
    float smoothingStep(int i);
    void settleSmoothedValuesNow();
    void roundRobin(PCMPlayer& player, int n, bool randomSkip);
    void recomputeSamplesPerStep();
    Generator* voiceAt(VoiceSlot slot) const { return voiceObjects[size_t(slot)]; }
    void mapVoiceSlots();
    template <typename F>
    void forEachPlayer(F f);
    // The players keep their sample banks announced from tick to tick while
    // a render call lasts; the render lets go of them at its end, and the
    // step trigger of the parts' players before it points activePlayers
    // elsewhere, so that loaders never wait longer than one call.
    void letGoOfSampleBanks();
    void letGoOfPartPlayers();

    const SetupPlan* plan = nullptr;
    Generator* voiceObjects[size_t(VoiceSlot::count)] = {};
    // Signals raised since the last sample's setup, and since the last set-up
    // of the 909 layers.
    SignalSet changedSignals;
    SignalSet changedForLayers;
    void raise(int signal)
    {
        changedSignals.add(signal);
        changedForLayers.add(signal);
    }
    // Raises `signal` when x differs, bit for bit, from what was seen, and
    // remembers x.
    void noticeChange(int signal, float x, float& seen)
    {
        uint32_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &seen, sizeof b);
        if (a != b) {
            seen = x;
            raise(signal);
        }
    }
    // Number of the render call (starts at 2 so that the layers' call 0
    // never counts as the last one), and the call that last set up the 909
    // layers.
    uint64_t renderCall = 2;
    uint64_t layerSetupCall = 0;
    // Number of the sample being rendered (for the setup records); starts
    // at 2 so that 0 means "never".
    uint64_t setupSample = 2;
    // The last values seen of what the signals stand for.
    float seenValue[kParameterSlotCount] = {};
    float seenSmoothed[kParameterSlotCount] = {};
    float seenNoteGain[kPartCount] = {};
    float seenPitchOffset[kPartCount] = {};
    float seenAccent[3] = {};
    float seenTune = 0.0f;
    float seenLatch = -1.0f;
    int seenModels = -1;
    bool seenShortcuts = true;
    bool inputsSeen = false; // false until the first look
    // Smoothed parameters that still move, one bit each (smoothingBitOf).
    uint64_t smoothingMoves = ~uint64_t(0);
    // Levels of the parts (after the first and the second smoothing step),
    // and which of them are to be worked out again (bit k for part k).
    uint32_t levelsStale = ~0u;
    uint32_t playerLevelsStale = ~0u;
    float level[kPartCount] = {};
    float playerLevel[kPartCount] = {};

    // Per voice entry: the sample its rules last ran in, whether a hit was
    // pending then, and the latch, pitch or type its rules set as last
    // worked out (the arguments of its rest check).
    struct VoiceSetupRecord {
        uint64_t setUpIn = 0;
        bool hitPending = false;
        bool argumentKnown = false;
        bool latch = false;
        float pitch = 0.0f;
        int type = 0;
    };
    VoiceSetupRecord voiceRecords[64];
    struct PartPlayerRecord {
        uint64_t setUpIn = 0;
        bool hitPending = false;
        bool argumentKnown = false;
        bool latch = false;
        float pitch = 0.0f;
        PCMPlayer* player = nullptr; // the player set up
    };
    PartPlayerRecord partPlayerRecords[kPartCount];
    // The parts whose players were found at rest in restingPartsEpoch with
    // the latch and pitch their rules set then.
    uint32_t restingParts = 0;
    uint64_t restingPartsEpoch = 0;

    // Voices found at rest, remembered until something could wake them: a
    // step or note reaching the voices, choked kits, a new render call or a
    // new sample rate start a new epoch. restingEntries holds the voice
    // entries found at rest in restingEpoch with the latch, pitch or type
    // their rules set then; a change of those asks again.
    uint64_t restEpoch = 1;
    double restEpochRate = 0.0;
    uint64_t restingEntries = 0;
    uint64_t restingEpoch = 0;
    void wakeRestingVoices() { ++restEpoch; }

    // The mixer's controls, read at the start of a sample after inputs were
    // noticed.
    void readMixerControls();
    bool mixerControlsStale = true;
    float mixSend[kPartCount] = {};
    float mixDryShare[kPartCount] = {};
    double unmutedTarget[kPartCount] = {};
    bool filterEffectOn = false;
    bool filterEffectSetUp = false;

    std::unique_ptr<PCMPlayer> idlePlayers[kPartCount];
    // Which parts share a player, worked out again only when activePlayers
    // changes.
    PCMPlayer* sharingCheckedFor[kPartCount] = {};
    bool playerShared[kPartCount] = {};
    bool firstPartOfPlayer[kPartCount] = {};
    std::unique_ptr<MultiTapDelay> multiTapDelays[2];
    EngineRandom random;
    std::atomic<bool> smoothingToSettle{true};

public:
    // --- Edit commands (message thread) ---
    // The one entry for step, part and pattern edits, the edit modes, the
    // automation clears, pattern, length and tempo steps and live part hits.
    // `value` is read by commands 30 to 33 and 37 only. Unknown numbers do
    // nothing. Every index it uses is held to its range.
    void handleCommand(int command, int value);

    // Plays a note through NoteOn on the audio thread: the note is queued and
    // the next render plays it before its first sample. Callable from one
    // thread other than the audio thread; a note that finds the queue full is
    // dropped.
    void auditionNote(int note, int velocity, int channel);

    // --- Parameter names and display texts ---
    // The name of engine parameter `index` ("" without a name or outside
    // 0..165), cut to fit outSize bytes with its terminating zero.
    static void getParameterName(int index, char* out, size_t outSize);
    template <size_t N>
    static void getParameterName(int index, char (&out)[N])
    {
        getParameterName(index, out, N);
    }
    // The display text of `value` for parameter `index`, cut to fit outSize
    // bytes. The model selects and the filter mode show the effective stored
    // value (getEffectiveParameter) instead of `value`.
    void getParameterText(int index, float value, char* out, size_t outSize) const;
    template <size_t N>
    void getParameterText(int index, float value, char (&out)[N]) const
    {
        getParameterText(index, value, out, N);
    }

    // --- Factory and kit samples (never the audio thread) ---
    // Loads the factory 909 files below dataFolder into factory909Players and
    // bassDrum909, and points metal606 at its tables. Missing files leave
    // what was there. Always true. Call before audio starts.
    bool loadFactorySamples();
    // Loads the 11 kit paths (BD to CH) into kitPlayers[0], each with its
    // fallback candidates, and records each loaded path as given under
    // pattern `recordIn` in kitPaths (-1: the current pattern, for callers
    // on the thread that runs the engine; others read it between two blocks
    // and pass it). Logs each part. Always true.
    bool loadKitSamples(const char paths[kPartCount][kKitPathLength], int recordIn = -1);
    // The same for one part (0 to 10), without log lines; whether it loaded.
    bool loadKitSample(int part, const char* path, int recordIn = -1);

    // The tables of the 606 metal source (views of generated data; they need
    // no freeing). The 909 bass drum owns its two cycle buffers: reach them
    // through bassDrum909->getSampleBuffer(i).
    Metal606TableSet metal606Tables;

private:
    bool loadKitPart(int part, const char* path, size_t pathLength, int recordIn);
    void playQueuedAuditions();

    AuditionQueue auditions;
};

} // namespace kqv
