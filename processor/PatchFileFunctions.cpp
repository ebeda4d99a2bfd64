// The processor's side of the patch, kit, parameter and MIDI-map files and
// of the pattern imports: it hands the current pattern's records and its
// host parameters to the file functions and names the pattern after a patch.

#include "processor/PluginProcessor.h"

#include "processor/parameters/HostParameterAccess.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/MidiMapFile.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/PatchFiles.h"
#include "patterns/PatternTextFile.h"
#include "processor/formats/RebirthSongImport.h"
#include "processor/formats/Tr909SysexImport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

int currentPatternOf(const kqv::Synth808& engine)
{
    return std::clamp(engine.currentPattern, 0, kqv::kPatternCount - 1);
}

// The host parameters a file load sets inside its one change: set there
// without telling the host, which hears of each one the load set or changed
// once the change is done (a host may answer on this thread).
class LoadedParameters {
public:
    explicit LoadedParameters(PluginProcessor& p) : processor(p) {}

    // Inside the change: the reset to defaults, which tells the host of the
    // parameters it changes.
    void reset(int index, float value)
    {
        if (index < 0 || index >= kqv::kHostParameterCount)
            return;
        if (kqv::getHostParameter(processor, index) != value)
            changed[index] = true;
        kqv::setHostParameter(processor, index, value);
    }

    // Inside the change: a line of a parameter file, also into the engine
    // (at applyToEngine, which records the automation of all lines at once).
    void apply(int index, float value)
    {
        if (index < 0 || index >= kqv::kHostParameterCount)
            return;
        kqv::setHostParameter(processor, index, value);
        changed[index] = true;
        if (index >= kqv::kParameterSlotCount)
            return;
        if (lineCount == kqv::kParameterFileLineLimit)
            return; // a file holds no more lines than this
        lines[lineCount++] = {index, value};
    }

    // Inside the change, after its last line.
    void applyToEngine(kqv::Synth808& engine)
    {
        engine.setParameters(lines, lineCount);
        lineCount = 0;
    }

    // After the change.
    void tellHost()
    {
        for (int i = 0; i < kqv::kHostParameterCount; ++i)
            if (changed[i])
                kqv::notifyHostOfParameter(processor, i, kqv::getHostParameter(processor, i));
    }

private:
    PluginProcessor& processor;
    bool changed[kqv::kHostParameterCount] = {};
    kqv::Synth808::ParameterChange lines[kqv::kParameterFileLineLimit];
    int lineCount = 0;
};

// What a load reaches: a copy of the current pattern's kit paths, which the
// caller records after, and the current pattern's record and the automation
// in the engine, changed with the parameters in one change between two
// blocks (the commit).
struct LoadTarget {
    int pattern = 0;
    kqv::KitPaths kit;
    kqv::KitPaths kitBefore;
    LoadedParameters parameters;

    explicit LoadTarget(PluginProcessor& processor) : parameters(processor)
    {
        pattern = processor.getCurrentPattern();
        processor.engine->kitPaths.copyRow(pattern, kit);
        std::memcpy(kitBefore, kit, sizeof kit);
    }
};

kqv::PatchAccess patchAccessOf(PluginProcessor& processor, LoadTarget& target)
{
    kqv::Synth808& engine = *processor.engine;
    const int c = target.pattern;
    return kqv::PatchAccess{
        c,
        engine.patterns[c],
        target.kit,
        engine.automation,
        [&processor](int index) { return kqv::getHostParameter(processor, index); },
        [&target](int index, float value) { target.parameters.reset(index, value); },
        [&target](int index, float value) { target.parameters.apply(index, value); },
        [&processor](int pattern, const kqv::KitPaths& paths) { processor.loadSampleSet(pattern, paths); },
        [&processor, &target](const std::function<void()>& changes) {
            processor.editEngine([&](kqv::Synth808& e) {
                changes();
                target.parameters.applyToEngine(e);
            });
        },
    };
}

// A load's steps after its change: the kit paths it read (if it read a kit
// file), then the host.
void finishLoad(PluginProcessor& processor, LoadTarget& target)
{
    if (std::memcmp(target.kit, target.kitBefore, sizeof target.kit) != 0)
        processor.engine->kitPaths.setRow(target.pattern, target.kit);
    target.parameters.tellHost();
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
        *saved->automation = engine.automation;
    });
    processor.engine->kitPaths.copyRow(saved->pattern, saved->kitPaths);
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
    setPatternName(saved->pattern, juce::String::fromUTF8(path));
    return true;
}

bool PluginProcessor::loadPatch(const char* path)
{
    if (engine == nullptr)
        return false;
    LoadTarget target(*this);
    if (!kqv::loadPatch(patchAccessOf(*this, target), path))
        return false;
    finishLoad(*this, target);
    setPatternName(target.pattern, juce::String::fromUTF8(path));
    return true;
}

// The file is read first; what it sets goes into the current pattern's
// record between two blocks.
bool PluginProcessor::loadPatternFile(const char* path)
{
    if (engine == nullptr)
        return false;
    kqv::PatternFileContent content;
    if (!kqv::readPatternFileContent(content, path))
        return false;
    editEngine([&](kqv::Synth808& e) { content.applyTo(e.patterns[currentPatternOf(e)]); });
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
    if (engine == nullptr)
        return false;
    LoadTarget target(*this);
    if (!kqv::loadKit(patchAccessOf(*this, target), path))
        return false;
    finishLoad(*this, target);
    return true;
}

bool PluginProcessor::writeParameterFile(const char* path)
{
    return kqv::writeParameterFile([this](int index) { return kqv::getHostParameter(*this, index); }, path);
}

// The file is read whole first; its lines then change the parameters in
// one change between two blocks.
bool PluginProcessor::readParameterFile(const char* path)
{
    std::vector<kqv::ParameterAssignment> lines;
    if (engine == nullptr
        || !kqv::readParameterFile([&lines](int index, float value) { lines.push_back({index, value}); }, path))
        return false;
    LoadedParameters parameters(*this);
    editEngine([&](kqv::Synth808& e) {
        for (const kqv::ParameterAssignment& line : lines)
            parameters.apply(line.index, line.value);
        parameters.applyToEngine(e);
    });
    parameters.tellHost();
    return true;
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
