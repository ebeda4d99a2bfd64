#pragma once
// Everything the plug-in state document carries, as plain data: what the
// writer turns into the document and what the reader makes of one. The
// reader fills only what the document holds (the flags and empty blocks
// below say what was missing) and has already held every value to its
// range, so applying it cannot hand the engine anything it cannot play.

#include "synth/Synth808.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kqv {

constexpr int kStateParameterCount = kEngineParameterCount; // Parameter0 .. Parameter165, counted
// Every host parameter travels: Parameter166 .. Parameter277 follow the
// counted ones (readers that know only the counted ones pass over them).
constexpr int kStateHostParameterCount = 278;
constexpr int kStateMapSize = 128;
// Longest pattern name and sample folder kept, in characters.
constexpr int kStateNameLength = 1024;

constexpr size_t kPatternParameterBlockSize = sizeof(float) * kPatternCount * kParameterSlotCount;
constexpr size_t kPatternStoreBlockSize = sizeof(Pattern) * kPatternCount;
constexpr size_t kAutomationBlockSize = sizeof(AutomationTable);
static_assert(kPatternParameterBlockSize == 131072, "stored per-pattern parameter block");
static_assert(kPatternStoreBlockSize == 58112, "stored pattern block");
static_assert(kAutomationBlockSize == 32776, "stored automation block");
static_assert(sizeof(Synth808::patternParameters) == kPatternParameterBlockSize, "engine layout");
static_assert(sizeof(Synth808::patterns) == kPatternStoreBlockSize, "engine layout");

// The kit of one pattern: the sample paths of parts BD to CH (each shorter
// than kKitPathLength bytes, terminated; empty for an empty slot).
struct KitPathSet {
    bool present = false;
    char paths[kPartCount][kKitPathLength] = {};
};

// The content of an older document's per-pattern element.
struct LegacyPatternRecord {
    bool present = false;
    int8_t length = 16;
    int8_t shuffle = 0;
    int8_t scale = 2;
    int8_t shuffleOn = 0;
    bool stepPresent[kMaxPatternSteps] = {};
    PatternStep steps[kMaxPatternSteps] = {};
};

struct PluginStateData {
    // Root settings.
    int uiWidth = 760;
    int uiHeight = 897;
    int midiMode = 0;
    int syncMode = 1;
    int midiOutput = 0;
    int patternLock = 0;
    int improved909 = 1;
    int improved808 = 1;
    int improved606 = 1;
    int multioutEnabled = 0;
    double tempo = 120.0;

    // The engine section; nothing below up to the maps is used without it.
    bool hasEngineSection = false;
    int currentPattern = 0;
    int parameterCount = 0; // host parameters 0 .. parameterCount - 1 are given
    // Host parameters 0 .. parameterCount - 1, then kStateParameterCount ..
    // kStateHostParameterCount - 1 (always: a document without them gives
    // their default, 0).
    float parameterValues[kStateHostParameterCount] = {};
    int patternWrite = 1;
    int usePitchMode = 0;
    int useLatchPitch = 1;
    int useOutputLimiter = 1;
    int usePatternParameters = 1;
    int useMidiNoteTrigger = 1;

    // Raw engine memory; empty when the document has none or a block of the
    // wrong size.
    std::vector<float> patternParameters; // kPatternCount x kParameterSlotCount
    std::vector<Pattern> patterns;        // kPatternCount
    std::unique_ptr<AutomationTable> automation;

    // Older documents: per-pattern elements (kPatternCount, or empty) and
    // the single kit of pattern 0 (the last such element; earlier ones
    // would only be replaced by it).
    std::vector<LegacyPatternRecord> legacyPatterns;
    KitPathSet legacyKit;

    // Kits by pattern (kPatternCount entries, `present` set for those the
    // document has), the sample folder written with them (read: the last
    // non-empty one of the kits, the single kit first; empty for none) and
    // pattern names.
    std::vector<KitPathSet> kits = std::vector<KitPathSet>(kPatternCount);
    juce::String sampleFolder;
    bool hasPatternNames = false;
    juce::String patternNames[kPatternCount];

    // MIDI maps: an entry is replaced only where its flag is set.
    bool controllerGiven[kStateMapSize] = {};
    int controllerMap[kStateMapSize] = {};
    bool keyGiven[kStateMapSize] = {};
    int keyMap[kStateMapSize] = {};
};

} // namespace kqv
