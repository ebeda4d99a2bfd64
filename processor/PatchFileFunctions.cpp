// The processor's side of the patch, kit, parameter and MIDI-map files and
// of the pattern imports: it hands the current pattern's records and its
// host parameters to the file functions and names the pattern after a patch.

#include "processor/PluginProcessor.h"

#include "processor/parameters/HostParameterAccess.h"
#include "processor/formats/MidiMapFile.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/PatchFiles.h"
#include "patterns/PatternTextFile.h"
#include "processor/formats/RebirthSongImport.h"
#include "processor/formats/Tr909SysexImport.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

int currentPatternOf(const kqv::Synth808& engine)
{
    return std::clamp(engine.currentPattern, 0, kqv::kPatternCount - 1);
}

// What a load reaches: the current pattern's records in the engine, changed
// between two blocks (the commit), and the processor's parameter steps.
kqv::PatchAccess patchAccessOf(PluginProcessor& processor)
{
    kqv::Synth808& engine = *processor.engine;
    const int c = processor.readEngine(currentPatternOf);
    return kqv::PatchAccess{
        c,
        engine.patterns[c],
        engine.kitPaths[c],
        engine.automation,
        [&processor](int index) { return kqv::getHostParameter(processor, index); },
        [&processor](int index, float value) { kqv::setHostParameter(processor, index, value); },
        [&processor](int index, float value) { processor.applyParameterFromFile(index, value); },
        [&processor](int pattern, const kqv::KitPaths& paths) { processor.loadSampleSet(pattern, paths); },
        processor.commitBetweenBlocks(),
    };
}

// What a save writes: copies of the current pattern's records, taken
// between two blocks, so the files are written while the audio thread goes
// on (it records automation and may switch patterns meanwhile).
struct SavedRecords {
    int pattern = 0;
    kqv::Pattern record;
    kqv::KitPaths kitPaths;
    std::unique_ptr<kqv::AutomationTable> automation = std::make_unique<kqv::AutomationTable>();
};

std::unique_ptr<SavedRecords> copyCurrentRecords(PluginProcessor& processor)
{
    auto saved = std::make_unique<SavedRecords>();
    processor.readEngine([&saved](const kqv::Synth808& engine) {
        const int c = currentPatternOf(engine);
        saved->pattern = c;
        saved->record = engine.patterns[c];
        std::memcpy(saved->kitPaths, engine.kitPaths[c], sizeof saved->kitPaths);
        *saved->automation = engine.automation;
    });
    return saved;
}

kqv::PatchAccess saveAccessOf(PluginProcessor& processor, SavedRecords& saved)
{
    kqv::PatchAccess access{saved.pattern, saved.record, saved.kitPaths, *saved.automation, {}, {}, {}, {}, {}};
    access.hostParameterValue = [&processor](int index) { return kqv::getHostParameter(processor, index); };
    return access;
}

} // namespace

bool PluginProcessor::savePatch(const char* path)
{
    if (engine == nullptr)
        return false;
    const auto saved = copyCurrentRecords(*this);
    if (!kqv::savePatch(saveAccessOf(*this, *saved), path))
        return false;
    patternNames[saved->pattern] = juce::String::fromUTF8(path);
    return true;
}

bool PluginProcessor::loadPatch(const char* path)
{
    if (engine == nullptr)
        return false;
    const kqv::PatchAccess access = patchAccessOf(*this);
    if (!kqv::loadPatch(access, path))
        return false;
    patternNames[access.pattern] = juce::String::fromUTF8(path);
    return true;
}

// The file is read into a copy of the current pattern's record, which then
// replaces the record of the pattern it was copied from.
bool PluginProcessor::loadPatternFile(const char* path)
{
    if (engine == nullptr)
        return false;
    int target = 0;
    kqv::Pattern record;
    readEngine([&](const kqv::Synth808& e) {
        target = currentPatternOf(e);
        record = e.patterns[target];
    });
    if (kqv::readPatternTextFile(record, path) == 0)
        return false;
    editEngine([&](kqv::Synth808& e) { e.patterns[target] = record; });
    return true;
}

bool PluginProcessor::saveKit(const char* path)
{
    if (engine == nullptr)
        return false;
    const auto saved = copyCurrentRecords(*this);
    return kqv::saveKit(saveAccessOf(*this, *saved), path);
}

bool PluginProcessor::loadKit(const char* path)
{
    return engine != nullptr && kqv::loadKit(patchAccessOf(*this), path);
}

bool PluginProcessor::writeParameterFile(const char* path)
{
    return kqv::writeParameterFile([this](int index) { return kqv::getHostParameter(*this, index); }, path);
}

bool PluginProcessor::readParameterFile(const char* path)
{
    return kqv::readParameterFile([this](int index, float value) { applyParameterFromFile(index, value); }, path);
}

// Unlike a control, a file does not make the parameter the last-touched
// one: MIDI learn and the editor keep the one the user moved.
void PluginProcessor::applyParameterFromFile(int index, float value)
{
    if (engine == nullptr) {
        kqv::setHostParameterNotifyingHost(*this, index, value);
        return;
    }
    editEngine([&](kqv::Synth808& e) {
        kqv::setHostParameter(*this, index, value);
        if (index >= 0 && index < kqv::kParameterSlotCount)
            e.setParameter(index, value);
    });
    kqv::notifyHostOfParameter(*this, index, value);
}

void PluginProcessor::resetParametersToDefaults()
{
    for (int i = 0; i < numberOfParameters; ++i)
        if (i != kqv::kMasterVolume)
            kqv::setHostParameter(*this, i, parameterDefaults[i]);
}

bool PluginProcessor::writeMidiMapFile(const char* path)
{
    int controllers[128], keys[128];
    editEngine([&](kqv::Synth808&) {
        std::memcpy(controllers, midiControllerMap, sizeof controllers);
        std::memcpy(keys, midiKeyMap, sizeof keys);
    });
    return kqv::writeMidiMapFile(controllers, keys, path);
}

// The file is read into copies; the maps change, whole, only when it parses.
bool PluginProcessor::parseMidiMapFile(const char* path)
{
    int controllers[128], keys[128];
    editEngine([&](kqv::Synth808&) {
        std::memcpy(controllers, midiControllerMap, sizeof controllers);
        std::memcpy(keys, midiKeyMap, sizeof keys);
    });
    if (!kqv::parseMidiMapFile(controllers, keys, path))
        return false;
    editEngine([&](kqv::Synth808&) {
        std::memcpy(midiControllerMap, controllers, sizeof controllers);
        std::memcpy(midiKeyMap, keys, sizeof keys);
    });
    midiMapChanged = true;
    return true;
}

kqv::CommitToEngine PluginProcessor::commitBetweenBlocks()
{
    return [this](const std::function<void()>& changes) { editEngine([&](kqv::Synth808&) { changes(); }); };
}

bool PluginProcessor::importRebirthPatterns(const char* path)
{
    if (engine == nullptr)
        return false;
    kqv::PatternImportTarget target = kqv::importTargetOf(*engine);
    target.commit = commitBetweenBlocks();
    const bool imported808 = kqv::importRebirth808Patterns(target, path);
    const bool imported909 = kqv::importRebirth909Patterns(target, path);
    return imported808 || imported909;
}

// Converted into a copy of the pattern records, which replaces them between
// two blocks.
bool PluginProcessor::importTr909Sysex(const char* path)
{
    if (engine == nullptr)
        return false;
    auto patterns = std::make_unique<kqv::Pattern[]>(kqv::kPatternCount);
    readEngine([&](const kqv::Synth808& e) { std::copy(e.patterns, e.patterns + kqv::kPatternCount, patterns.get()); });
    if (!kqv::importTr909Sysex(patterns.get(), path))
        return false;
    editEngine([&](kqv::Synth808& e) { std::copy(patterns.get(), patterns.get() + kqv::kPatternCount, e.patterns); });
    return true;
}
