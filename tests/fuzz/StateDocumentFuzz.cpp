// Fuzz target of the plug-in state reader. The input is a state as a host
// hands it back: the framework's wrapped chunk when it starts with "VC2!",
// else bare XML text. Whatever the reader accepts must be held to its
// ranges, must leave an engine that plays, and must come back unchanged
// when written and read again. Every input gets an engine of its own, so
// what it renders depends on that input alone and a crash file reproduces a
// failure by itself.

#include "processor/state/EngineState.h"
#include "processor/state/PluginStateData.h"
#include "processor/state/StateChunk.h"
#include "processor/state/StateDocumentFormat.h"

#include "dsp/SharedTables.h"
#include "synth/Synth808.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A fresh engine; the process-wide pitch table is built once.
std::unique_ptr<kqv::Synth808> freshEngine()
{
    static const bool tablesBuilt = [] {
        kqv::buildPlaybackPitchTable();
        return true;
    }();
    (void)tablesBuilt;
    return std::make_unique<kqv::Synth808>();
}

void checkBounds(const kqv::PluginStateData& state)
{
    require(state.tempo >= 1.0 && state.tempo <= 999.0);
    require(state.currentPattern >= 0 && state.currentPattern < kqv::kPatternCount);
    require(state.parameterCount >= 0 && state.parameterCount <= kqv::kStateParameterCount);
    for (int i = 0; i < state.parameterCount; ++i)
        require(state.parameterValues[i] >= 0.0f && state.parameterValues[i] <= 1.0f);
    require(state.patternParameters.empty() || state.patternParameters.size() == 128u * 256u);
    for (float v : state.patternParameters)
        require(v >= 0.0f && v <= 1.0f);
    require(state.patterns.empty() || state.patterns.size() == 128u);
    for (const kqv::Pattern& p : state.patterns)
        require(p.length >= 1 && p.length <= 32 && p.scale >= 0 && p.scale <= 3 && p.shuffle >= 0 && p.flam >= 0);
    if (state.automation != nullptr)
        require(state.automation->count >= 0 && state.automation->count <= 1024 && state.automation->clipboardCount >= 0
                && state.automation->clipboardCount <= 1024);
    for (const kqv::LegacyPatternRecord& r : state.legacyPatterns)
        require(r.length >= 1 && r.length <= 32 && r.scale >= 0 && r.scale <= 3 && r.shuffle >= 0);
    for (const kqv::KitPathSet& kit : state.kits)
        for (const auto& path : kit.paths)
            require(std::memchr(path, 0, kqv::kKitPathLength) != nullptr);
    for (int i = 0; i < kqv::kStateMapSize; ++i)
        require(state.controllerMap[i] >= -1 && state.keyMap[i] >= -1);
    for (const juce::String& name : state.patternNames)
        require(name.length() <= kqv::kStateNameLength);
}

void playBriefly(kqv::Synth808& engine, double tempo)
{
    engine.setSampleRate(44100.0f);
    engine.setTempo(tempo);
    engine.running = 1;
    float left[256] = {};
    float right[256] = {};
    kqv::OutputPair pairs[kqv::kOutputPairCount];
    pairs[0] = {left, right};
    engine.render(pairs, 2, 256);
    for (int i = 0; i < 256; ++i)
        require(std::isfinite(left[i]) && std::isfinite(right[i]));
}

juce::String documentText(const kqv::PluginStateData& state)
{
    return kqv::writeStateDocument(state)->toString(juce::XmlElement::TextFormat().singleLine());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<juce::XmlElement> document;
    if (size >= 4 && std::memcmp(data, "VC2!", 4) == 0)
        document = kqv::parseStateChunk(data, int(std::min<size_t>(size, INT_MAX)));
    else
        document = kqv::parseStateText(reinterpret_cast<const char*>(data), size);
    if (document == nullptr)
        return 0;

    static float defaults[kqv::kStateParameterCount];
    for (int i = 0; i < kqv::kStateParameterCount; ++i)
        defaults[i] = float(i % 5) * 0.25f;
    auto state = std::make_unique<kqv::PluginStateData>();
    if (!kqv::readStateDocument(*document, defaults, *state))
        return 0;
    checkBounds(*state);

    const std::unique_ptr<kqv::Synth808> fresh = freshEngine();
    kqv::Synth808& engine = *fresh;
    kqv::applyEngineState(*state, engine);
    require(engine.currentPattern >= 0 && engine.currentPattern < kqv::kPatternCount);
    playBriefly(engine, state->tempo);

    // Written and read again, the document reads as it did: the writer and
    // the reader agree on every field, and the reader takes what the writer
    // makes.
    const juce::String first = documentText(*state);
    const char* utf8 = first.toRawUTF8();
    std::unique_ptr<juce::XmlElement> again = kqv::parseStateText(utf8, std::strlen(utf8));
    require(again != nullptr);
    auto reread = std::make_unique<kqv::PluginStateData>();
    require(kqv::readStateDocument(*again, defaults, *reread));
    // The tempo's shortest text may name a neighbouring double; it is read
    // back to within rounding, and the rest must match exactly.
    require(std::abs(reread->tempo - state->tempo) <= 1e-9 * state->tempo);
    reread->tempo = state->tempo;
    require(documentText(*reread) == first);
    return 0;
}
