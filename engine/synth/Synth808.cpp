// Construction, destruction and the small accessors of the engine object.

#include "synth/Synth808.h"

#include "dsp/DelayRecords.h"
#include "dsp/GlobalDspState.h"
#include "dsp/SharedTables.h"
#include "voices/808/BassDrum808.h"
#include "voices/909/BassDrum909.h"
#include "voices/606/Bd606.h"
#include "voices/909/Bd909.h"
#include "voices/808/Clap808.h"
#include "voices/909/Clap909.h"
#include "voices/808/Claves808.h"
#include "voices/808/CowBell808.h"
#include "voices/606/Cy606.h"
#include "voices/808/Cymbal808.h"
#include "voices/808/Hihat808.h"
#include "voices/808/Maracas808.h"
#include "voices/606/Metal606.h"
#include "voices/909/Noise909.h"
#include "voices/filter/PCF.h"
#include "voices/players/PCMPlayer.h"
#include "voices/606/Perc606.h"
#include "voices/808/Perc808.h"
#include "voices/909/Perc909.h"
#include "voices/808/Rimshot808.h"
#include "voices/606/Sd606.h"
#include "voices/909/Sd909.h"
#include "voices/808/Snare808.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace kqv {
namespace {

constexpr uint32_t kEngineNoiseSeed = 0x2D1B5A3Fu;

// A fixed seed, so every engine's noise source starts in the same state when it is constructed.
template <typename T>
void create(std::unique_ptr<T>& slot)
{
    slot = std::make_unique<T>();
}

// N is deduced from the array's type, so each slot of a fixed-size member array is filled without
// passing a count.
template <typename T, size_t N>
void createAll(std::unique_ptr<T> (&slots)[N])
{
    for (auto& slot : slots)
        slot = std::make_unique<T>();
}

} // namespace

// The shared tables are built before any voice or player object is created. patternParameters is
// zeroed byte-wise, which gives 0.0f for every float.
Synth808::Synth808()
{
    buildSharedTables();
    // Per-pattern stored values start at zero; the processor fills the
    // engine's indices with its defaults.
    std::memset(patternParameters, 0, sizeof patternParameters);
    // Each part's note gain starts at unity.
    for (float& g : noteGain)
        g = 1.0f;
    noiseSource = NoiseSource(kEngineNoiseSeed);
    // This matches recomputeSamplesPerStep at the default tempo of 120: 44100 / (120 / 60 × 4) =
    // 44100 × 0.125 = 5512.5.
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

    // Until the step trigger points them elsewhere, every part plays through its own idle player,
    // so letGoOfPartPlayers, which dereferences each entry, never meets a null.
    for (int k = 0; k < kPartCount; ++k)
        activePlayers[k] = idlePlayers[k].get();
    // This must come after all the create calls, because mapVoiceSlots stores the get() pointers.
    // Called any earlier, it would store nulls.
    mapVoiceSlots();
    plan = &setupPlan(); // built here, never on the audio thread
    // Every player in the six groups that forEachPlayer walks is told to hold its samples.
    forEachPlayer([](PCMPlayer& player) { player.holdSamples(true); });
}

// It visits the factory 909, layer, 505, 707/727, idle and kit player arrays, kitPlayers being all
// kPatternCount × kPartCount of them. Each slot is dereferenced, so it may only run once the
// constructor has filled them.
template <typename F>
void Synth808::forEachPlayer(F f)
{
    for (auto& p : factory909Players)
        f(*p);
    for (auto& p : layerPlayers)
        f(*p);
    for (auto& p : set505Players)
        f(*p);
    for (auto& p : set707727Players)
        f(*p);
    for (auto& p : idlePlayers)
        f(*p);
    for (auto& pattern : kitPlayers)
        for (auto& p : pattern)
            f(*p);
}

// The 505, 707/727 and kit players are reached here only through activePlayers, so a player that
// no part currently points at is not visited.
void Synth808::letGoOfSampleBanks()
{
    for (auto& p : factory909Players)
        p->letGoOfSamples();
    for (auto& p : layerPlayers)
        p->letGoOfSamples();
    letGoOfPartPlayers();
}

// A player shared by several parts is told once per part that points at it.
void Synth808::letGoOfPartPlayers()
{
    for (PCMPlayer* p : activePlayers)
        p->letGoOfSamples();
}

void Synth808::mapVoiceSlots()
{
    using S = VoiceSlot;
    // Indices into the player arrays do not follow slot order. For example, sdSecondPlayer909
    // takes factory player 12, chPlayer909 takes 8 and ohPlayer909 takes 9. Layer player 9, the
    // idle one, is left out.
    const std::pair<S, Generator*> slots[] = {
        {S::bd606, bd606.get()},
        {S::sd606, sd606.get()},
        {S::lowPerc606, perc606[0].get()},
        {S::highPerc606, perc606[1].get()},
        {S::cymbal606, cy606[0].get()},
        {S::openHat606, cy606[2].get()},
        {S::closedHat606, cy606[4].get()},
        {S::cymbalLayer606, layerPlayers[0].get()},
        {S::openHatLayer606, layerPlayers[1].get()},
        {S::closedHatLayer606, layerPlayers[2].get()},
        {S::bassDrum808, bassDrum808.get()},
        {S::snare808, snare808.get()},
        {S::lowPerc808, perc808[0].get()},
        {S::midPerc808, perc808[1].get()},
        {S::highPerc808, perc808[2].get()},
        {S::rimshot808, rimshot808.get()},
        {S::claves808, claves808.get()},
        {S::maracas808, maracas808.get()},
        {S::cowBell808, cowBell808.get()},
        {S::clapLayer808, layerPlayers[3].get()},
        {S::cymbalLayer808, layerPlayers[4].get()},
        {S::openHatLayer808, layerPlayers[5].get()},
        {S::closedHatLayer808, layerPlayers[6].get()},
        {S::clap808, clap808.get()},
        {S::cymbal808, cymbal808.get()},
        {S::openHihat808, openHihat808.get()},
        {S::closedHihat808, closedHihat808.get()},
        {S::bassDrum909, bassDrum909.get()},
        {S::bdPlayer909, factory909Players[0].get()},
        {S::bdSecondPlayer909, factory909Players[1].get()},
        {S::sdPlayer909, factory909Players[2].get()},
        {S::sdSecondPlayer909, factory909Players[12].get()},
        {S::snareNoise909, noise909[0].get()},
        {S::snareNoiseSpare909, noise909[1].get()},
        {S::ltPlayer909, factory909Players[3].get()},
        {S::mtPlayer909, factory909Players[4].get()},
        {S::htPlayer909, factory909Players[5].get()},
        {S::rsPlayer909, factory909Players[6].get()},
        {S::cpPlayer909, factory909Players[7].get()},
        {S::clap909, clap909.get()},
        {S::cbPlayer909, factory909Players[10].get()},
        {S::cyPlayer909, factory909Players[11].get()},
        {S::ohPlayer909, factory909Players[9].get()},
        {S::chPlayer909, factory909Players[8].get()},
        {S::bdLayer909, layerPlayers[7].get()},
        {S::sdLayer909, layerPlayers[8].get()},
        {S::ltLayer909, layerPlayers[10].get()},
        {S::mtLayer909, layerPlayers[11].get()},
        {S::htLayer909, layerPlayers[12].get()},
        {S::rsLayer909, layerPlayers[13].get()},
        {S::cpLayer909, layerPlayers[14].get()},
        {S::cbLayer909, layerPlayers[15].get()},
        {S::cyLayer909, layerPlayers[16].get()},
        {S::ohLayer909, layerPlayers[17].get()},
        {S::chLayer909, layerPlayers[18].get()},
        {S::filterLeft, pcfLeft.get()},
        {S::filterRight, pcfRight.get()},
    };
    // Only the number of entries is checked. Each entry's position in voiceObjects comes from its
    // enum value, so the order of this table is free.
    static_assert(std::size(slots) == size_t(VoiceSlot::count), "every voice slot is mapped");
    for (const auto& [slot, voice] : slots)
        voiceObjects[size_t(slot)] = voice;
}

Synth808::~Synth808() = default;

// currentPattern is a public field, so it is clamped on every read. For example, -1 gives pattern
// 0 and 200 gives 127.
Pattern& Synth808::getCurrentPattern()
{
    return patterns[std::clamp(currentPattern, 0, kPatternCount - 1)];
}

// nextPattern is always updated. currentPattern follows at once only when switchPatternImmediately
// is set. For example, selectPattern(130) selects 127.
void Synth808::selectPattern(int p)
{
    p = std::clamp(p, 0, kPatternCount - 1);
    nextPattern = p;
    if (switchPatternImmediately)
        currentPattern = p;
}

bool Synth808::setDataFolder(const char* path)
{
    // A null path is stored as an empty folder.
    if (path == nullptr)
        path = "";
    // A cut path would name another folder: one that does not fit is refused.
    const size_t length = std::strlen(path);
    // A terminating zero is also needed, so with an N-byte dataFolder the longest accepted path
    // has N − 1 characters. Copying length + 1 bytes carries that zero along.
    if (length >= sizeof dataFolder)
        return false;
    std::memcpy(dataFolder, path, length + 1);
    return true;
}

void Synth808::recomputeSamplesPerStep()
{
    // tempo / 60 gives beats per second, and × 4 gives sixteenth steps per second. For example,
    // 120 bpm at 48000 Hz gives 48000 / 8 = 6000 samples per step.
    samplesPerStep = double(sampleRate) / (tempo / 60.0 * 4.0);
}

void Synth808::setTempo(double bpm)
{
    // NaN or infinity falls back to 120 bpm, and other values are held to 1..999. At 1 bpm and
    // 44100 Hz a step lasts 661500 samples.
    tempo = std::isfinite(bpm) ? std::clamp(bpm, 1.0, 999.0) : 120.0;
    recomputeSamplesPerStep();
}

void Synth808::setSampleRate(float rate)
{
    // Zero, negative and non-finite rates are ignored, leaving every field as it was.
    if (!std::isfinite(rate) || rate <= 0.0f)
        return;
    // Settling is asked for only on a real change, so setting the same rate again leaves gliding
    // values alone.
    if (rate != sampleRate)
        settleSmoothing();
    sampleRate = rate;
    setGlobalSampleRate(rate);
}

void Synth808::settleSmoothing()
{
    // Only a flag is set here, so any thread may call it. The settling itself happens at the next
    // render.
    smoothingToSettle.store(true, std::memory_order_release);
}

void Synth808::settleSmoothedValuesNow()
{
    // Each smoothed value jumps to its target.
    for (ParameterSlot& slot : parameters)
        slot.smoothed = slot.value;
    // This assumes the mute parameters lie in part order from kBDmute. A mute value of 1 gives a
    // target gain of 0, and 0 gives 1.
    for (int k = 0; k < kPartCount; ++k)
        muteSmoothers.setValue(k, 1.0 - double(parameters[kBDmute + k].value));
}

} // namespace kqv
