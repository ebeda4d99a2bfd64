// The processor's side of the patch, kit, parameter and MIDI-map files and
// of the pattern imports: it hands the current pattern's records and its
// host parameters to the file functions and names the pattern after a patch.

#include "processor/PluginProcessor.h"

#include "processor/parameters/HostParameterAccess.h"
#include "processor/formats/MidiMapFile.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/PatchFiles.h"
#include "processor/formats/RebirthSongImport.h"
#include "processor/formats/Tr909SysexImport.h"

#include <algorithm>

namespace {

int currentPatternOf(const kqv::Synth808& engine)
{
    return std::clamp(engine.currentPattern, 0, kqv::kPatternCount - 1);
}

// The current pattern's records and the processor's parameter steps, as
// the patch functions take them.
kqv::PatchAccess patchAccessOf(PluginProcessor& processor)
{
    kqv::Synth808& engine = *processor.engine;
    const int c = currentPatternOf(engine);
    return kqv::PatchAccess{
        c,
        engine.patterns[c],
        engine.kitPaths[c],
        engine.automation,
        [&processor](int index) { return kqv::getHostParameter(processor, index); },
        [&processor](int index, float value) { kqv::setHostParameter(processor, index, value); },
        [&processor](int index, float value) { processor.applyParameterFromFile(index, value); },
        [&processor](int pattern, const kqv::KitPaths& paths) { processor.loadSampleSet(pattern, paths); },
    };
}

} // namespace

bool PluginProcessor::savePatch(const char* path)
{
    if (engine == nullptr || !kqv::savePatch(patchAccessOf(*this), path))
        return false;
    patternNames[currentPatternOf(*engine)] = juce::String::fromUTF8(path);
    return true;
}

bool PluginProcessor::loadPatch(const char* path)
{
    if (engine == nullptr || !kqv::loadPatch(patchAccessOf(*this), path))
        return false;
    patternNames[currentPatternOf(*engine)] = juce::String::fromUTF8(path);
    return true;
}

bool PluginProcessor::saveKit(const char* path)
{
    return engine != nullptr && kqv::saveKit(patchAccessOf(*this), path);
}

bool PluginProcessor::saveKitFiles(const char* kitPath, const char* parameterPath)
{
    return engine != nullptr && kqv::saveKitFiles(patchAccessOf(*this), kitPath, parameterPath);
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

void PluginProcessor::applyParameterFromFile(int index, float value)
{
    // Unlike a control, a file does not make the parameter the last-touched
    // one: MIDI learn and the editor keep the one the user moved.
    setParameterFromEditor(index, value, false);
    if (engine != nullptr && index >= 0 && index < kqv::kParameterSlotCount)
        engine->setParameter(index, value);
}

void PluginProcessor::resetParametersToDefaults()
{
    for (int i = 0; i < numberOfParameters; ++i)
        if (i != kqv::kMasterVolume)
            kqv::setHostParameter(*this, i, parameterDefaults[i]);
}

bool PluginProcessor::writeMidiMapFile(const char* path)
{
    return kqv::writeMidiMapFile(midiControllerMap, midiKeyMap, path);
}

bool PluginProcessor::parseMidiMapFile(const char* path)
{
    if (!kqv::parseMidiMapFile(midiControllerMap, midiKeyMap, path))
        return false;
    midiMapChanged = true;
    return true;
}

bool PluginProcessor::importRebirthPatterns(const char* path)
{
    if (engine == nullptr)
        return false;
    const bool imported808 = kqv::importRebirth808Patterns(kqv::importTargetOf(*engine), path);
    const bool imported909 = kqv::importRebirth909Patterns(kqv::importTargetOf(*engine), path);
    return imported808 || imported909;
}

bool PluginProcessor::importTr909Sysex(const char* path)
{
    return engine != nullptr && kqv::importTr909Sysex(engine->patterns, path);
}
