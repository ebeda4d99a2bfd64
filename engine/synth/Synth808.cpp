// Construction, destruction and the small accessors of the engine object.

#include "synth/Synth808.h"

#include "dsp/DelayRecords.h"
#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "voices/BassDrum808.h"
#include "voices/BassDrum909.h"
#include "voices/Bd606.h"
#include "voices/Bd909.h"
#include "voices/Clap808.h"
#include "voices/Clap909.h"
#include "voices/Claves808.h"
#include "voices/CowBell808.h"
#include "voices/Cy606.h"
#include "voices/Cymbal808.h"
#include "voices/Hihat808.h"
#include "voices/Maracas808.h"
#include "voices/Metal606.h"
#include "voices/Noise909.h"
#include "voices/PCF.h"
#include "voices/PCMPlayer.h"
#include "voices/Perc606.h"
#include "voices/Perc808.h"
#include "voices/Perc909.h"
#include "voices/Rimshot808.h"
#include "voices/Sd606.h"
#include "voices/Sd909.h"
#include "voices/Snare808.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kqv {
namespace {

constexpr uint32_t kEngineNoiseSeed = 0x2D1B5A3Fu;

template <typename T>
void create(std::unique_ptr<T>& slot)
{
    slot = std::make_unique<T>();
}

template <typename T, size_t N>
void createAll(std::unique_ptr<T> (&slots)[N])
{
    for (auto& slot : slots)
        slot = std::make_unique<T>();
}

} // namespace

Synth808::Synth808()
{
    buildSharedTables();
    // Per-pattern stored values start at zero; the processor fills the
    // engine's indices with its defaults.
    std::memset(patternParameters, 0, sizeof patternParameters);
    std::memset(kitPaths, 0, sizeof kitPaths);
    for (float& g : noteGain)
        g = 1.0f;
    noiseSource = NoiseSource(kEngineNoiseSeed);
    samplesPerStep = double(sampleRate) * 0.125;

    create(bassDrum808);
    create(snare808);
    createAll(perc808);
    create(rimshot808);
    create(clap808);
    create(cowBell808);
    create(cymbal808);
    create(openHihat808);
    create(closedHihat808);
    create(maracas808);
    create(claves808);
    create(bd909);
    create(sd909);
    createAll(factory909Players);
    create(bassDrum909);
    createAll(noise909);
    create(clap909);
    createAll(perc909);
    // Slot 9 of the layers is never played; it holds an idle player so that
    // every slot can be addressed.
    createAll(layerPlayers);
    create(bd606);
    create(sd606);
    createAll(perc606);
    createAll(cy606);
    create(metal606);
    create(pcfLeft);
    create(pcfRight);
    createAll(set505Players);
    createAll(set707727Players);
    createAll(idlePlayers);
    for (auto& patternPlayers : kitPlayers)
        createAll(patternPlayers);
    createAll(multiTapDelays);

    for (int k = 0; k < kPartCount; ++k)
        activePlayers[k] = idlePlayers[k].get();
}

Synth808::~Synth808() = default;

Pattern& Synth808::getCurrentPattern()
{
    return patterns[std::clamp(currentPattern, 0, kPatternCount - 1)];
}

void Synth808::selectPattern(int p)
{
    p = std::clamp(p, 0, kPatternCount - 1);
    nextPattern = p;
    if (switchPatternImmediately)
        currentPattern = p;
}

bool Synth808::setDataFolder(const char* path)
{
    if (path == nullptr)
        path = "";
    // A cut path would name another folder: one that does not fit is refused.
    const size_t length = std::strlen(path);
    if (length >= sizeof dataFolder)
        return false;
    std::memcpy(dataFolder, path, length + 1);
    return true;
}

void Synth808::recomputeSamplesPerStep()
{
    samplesPerStep = double(sampleRate) / (tempo / 60.0 * 4.0);
}

void Synth808::setTempo(double bpm)
{
    tempo = std::isfinite(bpm) ? std::clamp(bpm, 1.0, 999.0) : 120.0;
    recomputeSamplesPerStep();
}

void Synth808::setSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate <= 0.0f)
        return;
    if (rate != sampleRate)
        settleSmoothing();
    sampleRate = rate;
    setGlobalSampleRate(rate);
}

void Synth808::settleSmoothing()
{
    smoothingToSettle.store(true, std::memory_order_release);
}

void Synth808::settleSmoothedValuesNow()
{
    for (ParameterSlot& slot : parameters)
        slot.smoothed = slot.value;
    for (int k = 0; k < kPartCount; ++k)
        muteSmoothers[k].value = 1.0 - double(parameters[kBDmute + k].value);
}

} // namespace kqv
