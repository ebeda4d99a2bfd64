// The plug-in state as the host keeps it in its project: one XML document
// (processor/state/StateDocumentFormat.h), wrapped by the framework.
//
// A host may save or restore its project from any thread while the editor
// is open and the audio thread plays. Both calls take the callback lock
// (EngineEditLock) only to copy what the audio thread reads (settings, host
// parameters, pattern records, stored values, automation), into or out of
// storage that was allocated and written before; the kit paths, pattern
// names and sample folder, which no block reads, are copied under their own
// locks, never under the callback lock.
//
// The host's chunk is untrusted. It is checked, parsed and held to its ranges
// into a plain copy first; sample files are read last, outside every lock,
// and the sample players hand their new data over themselves.

#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "processor/state/EngineState.h"
#include "processor/state/StateChunk.h"
#include "processor/state/StateDocumentFormat.h"
#include "processor/state/UnsharedText.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// A folder text from a document becomes a folder only when it is an absolute
// path of this system; a relative or foreign one would name a folder below
// the working directory.
bool isUsableFolderText(const juce::String& text)
{
    return text.isNotEmpty() && juce::File::isAbsolutePath(text) && !text.startsWithChar('~');
}

} // namespace

void PluginProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = std::make_unique<kqv::PluginStateData>();
    kqv::prepareEngineCapture(*state);
    {
        const kqv::EngineEditLock lock(getCallbackLock(), editLockHolds);
        state->uiWidth = uiWidth;
        state->uiHeight = uiHeight;
        state->midiMode = midiMode;
        state->syncMode = syncMode;
        state->midiOutput = midiOutput;
        state->patternLock = patternLock;
        state->multioutEnabled = multioutEnabled;
        state->tempo = tempo;
        if (engine != nullptr)
            kqv::captureEngineState(*engine, *state);

        state->parameterCount = std::clamp(numberOfParameters, 0, kqv::kStateParameterCount);
        for (int i = 0; i < state->parameterCount; ++i)
            state->parameterValues[i] = kqv::getHostParameter(*this, i);
        for (int i = kqv::kStateParameterCount; i < kqv::kStateHostParameterCount; ++i)
            state->parameterValues[i] = kqv::getHostParameter(*this, i);
        if (engine != nullptr)
            kqv::storePendingHostValues(*engine, usePatternParameters != 0, *state);
        state->usePitchMode = usePitchMode;
        state->useLatchPitch = useLatchPitch;
        state->useOutputLimiter = useOutputLimiter;
        state->usePatternParameters = usePatternParameters;
        state->useMidiNoteTrigger = useMidiNoteTrigger;
        for (int i = 0; i < kqv::kStateMapSize; ++i) {
            state->controllerMap[i] = midiControllerMap[i];
            state->keyMap[i] = midiKeyMap[i];
        }
    }
    if (engine != nullptr)
        kqv::captureKitPaths(engine->kitPaths, *state);
    {
        const std::lock_guard<std::mutex> lock(namesLock);
        for (int i = 0; i < kqv::kPatternCount; ++i)
            state->patternNames[i] = kqv::unsharedCopy(patternNames[i]);
        state->sampleFolder = kqv::unsharedCopy(sampleFolder.getFullPathName());
    }

    const std::unique_ptr<juce::XmlElement> document = kqv::writeStateDocument(*state);
    kqv::writeStateChunk(*document, destData);
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const std::unique_ptr<juce::XmlElement> document = kqv::parseStateChunk(data, sizeInBytes);
    if (document == nullptr)
        return;
    auto state = std::make_unique<kqv::PluginStateData>();
    state->uiWidth = uiWidth;
    state->uiHeight = uiHeight;
    if (!kqv::readStateDocument(*document, parameterDefaults, *state))
        return;

    if (engine != nullptr)
        kqv::prepareEngineForState(*engine);
    {
        const kqv::EngineEditLock lock(getCallbackLock(), editLockHolds);
        uiWidth = state->uiWidth;
        uiHeight = state->uiHeight;
        midiMode = state->midiMode;
        syncMode = state->syncMode;
        midiOutput = state->midiOutput;
        tempo = state->tempo;
        patternLock = state->patternLock;
        multioutEnabled = state->multioutEnabled;
        if (engine != nullptr)
            kqv::applyEngineState(*state, *engine);

        if (state->hasEngineSection) {
            for (int i = 0; i < state->parameterCount; ++i)
                kqv::setHostParameter(*this, i, state->parameterValues[i]);
            for (int i = kqv::kStateParameterCount; i < kqv::kStateHostParameterCount; ++i)
                kqv::setHostParameter(*this, i, state->parameterValues[i]);
            usePatternParameters = state->usePatternParameters;
            if (engine != nullptr)
                engine->usePatternParameters = usePatternParameters;
            useMidiNoteTrigger = state->useMidiNoteTrigger;
            usePitchMode = state->usePitchMode;
            useLatchPitch = state->useLatchPitch;
            useOutputLimiter = state->useOutputLimiter;
            // The current pattern's stored values replace the host values
            // just set (all but the master volume).
            if (engine != nullptr)
                applyStoredParameters(engine->currentPattern);
        }

        for (int i = 0; i < kqv::kStateMapSize; ++i) {
            if (state->controllerGiven[i])
                midiControllerMap[i] = state->controllerMap[i];
            if (state->keyGiven[i])
                midiKeyMap[i] = state->keyMap[i];
        }
        // The restored sound starts at its levels, not gliding from the old.
        if (engine != nullptr)
            engine->settleSmoothing();
    }

    if (state->hasEngineSection) {
        juce::File folder = isUsableFolderText(state->sampleFolder)
                                ? kqv::unsharedCopy(juce::File(state->sampleFolder))
                                : juce::File();
        if (state->hasPatternNames)
            for (auto& name : state->patternNames)
                name = kqv::unsharedCopy(name);
        const std::lock_guard<std::mutex> lock(namesLock);
        if (folder != juce::File())
            std::swap(sampleFolder, folder);
        if (state->hasPatternNames)
            for (int i = 0; i < kqv::kPatternCount; ++i)
                std::swap(patternNames[i], state->patternNames[i]);
    }
    if (engine == nullptr || !state->hasEngineSection)
        return;
    kqv::applyKitPaths(*state, engine->kitPaths);
    // An older document's single kit: the engine's kit loader, with its own
    // fallbacks below the sample folder, fills the first kit's players and
    // records each path that loaded for the current pattern.
    if (state->legacyKit.present) {
        const int current = getCurrentPattern();
        std::lock_guard<std::mutex> lock(sampleLoadLock);
        engine->loadKitSamples(state->legacyKit.paths, current);
    }
    // Each kit's samples are decoded first and handed over to the players
    // after, each exchange on its own; the loads record the paths again.
    for (int p = 0; p < kqv::kPatternCount; ++p)
        if (state->kits[size_t(p)].present)
            loadSampleSet(p, state->kits[size_t(p)].paths);
}
