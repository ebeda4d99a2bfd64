// Engine benchmark: renders one engine on one thread and prints, for each
// case, seconds of audio rendered per second of CPU time.
//
//   idle      a stopped engine with default levels
//   busy      all eleven parts on every step, accents, flam, shuffle and the
//             filter effect on, each voice model in turn
//   automated the busy pattern with a full automation table, rendered in
//             32-sample stretches as MIDI events cut a block
//
// Each at 44.1 and 96 kHz with blocks of 64 and 512 samples. Also prints the
// engine's memory per instance and its construction time.

#include "dsp/SharedTables.h"
#include "samples/SampleBuffer.h"
#include "synth/Synth808.h"
#include "util/Trace.h"
#include "voices/PCMPlayer.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace kqv;

namespace {

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const int kModels[] = {0, 1, 2, 3, 5, 7, 8};

void setEverywhere(Synth808& e, int i, float v)
{
    e.parameters[i].value = v;
    for (auto& pattern : e.patternParameters)
        pattern[i] = v;
}

// A short decaying tone as a sample for every player a pattern can reach.
void loadTestSamples(Synth808& e)
{
    auto load = [](PCMPlayer& player) {
        for (int channel = 0; channel < 2; ++channel) {
            auto buffer = std::make_unique<SampleBuffer>();
            buffer->allocate(8000);
            buffer->sampleRate = 44100;
            for (int i = 0; i < 8000; ++i)
                buffer->data[i] = float(std::sin(i * 0.05) * std::exp(-i / 2000.0));
            player.setSampleBuffer(channel, std::move(buffer));
        }
        player.swapSampleBanks();
    };
    for (auto& p : e.kitPlayers[0])
        load(*p);
    for (auto& p : e.factory909Players)
        load(*p);
    for (auto& p : e.layerPlayers)
        load(*p);
    for (auto& p : e.set505Players)
        load(*p);
    for (auto& p : e.set707727Players)
        load(*p);
}

void setUpEngine(Synth808& e, float rate, bool busy, bool automated)
{
    buildPlaybackPitchTable();
    for (int i = 0; i < kEngineParameterCount; ++i)
        setEverywhere(e, i, 0.5f);
    for (int k = 0; k < kPartCount; ++k) {
        setEverywhere(e, kBDselect + k, 0.0f);
        setEverywhere(e, kBDmute + k, 0.0f);
        setEverywhere(e, kBDfx + k, busy && (k % 2 == 0) ? 1.0f : 0.0f);
    }
    setEverywhere(e, kMasterVolume, 0.7f);
    setEverywhere(e, kPCFenable, busy ? 1.0f : 0.0f);
    e.setSampleRate(rate);
    e.setTempo(130.0);
    loadTestSamples(e);
    if (!busy)
        return;
    Pattern& p = e.patterns[0];
    p.length = 16;
    p.shuffleOn = 1;
    p.shuffle = 40;
    p.flam = 30;
    for (int s = 0; s < 32; ++s) {
        for (int row = 1; row <= 12; ++row)
            p.steps[s].rows[row] = uint8_t(1 + (s + row) % 2) | ((s % 3 == 0) ? kStepFlamFlag : 0);
        p.steps[s].rows[0] = uint8_t(s % 4 == 0 ? 1 : 0);
    }
    e.running = 1;
    if (automated) {
        e.automation.clear();
        for (int i = 0; i < AutomationTable::kCapacity; ++i)
            e.automation.record(i % kEngineParameterCount, i % 3 == 0 ? 0 : 1 + i % 100, i % 16, 0.4f);
    }
}

struct Result {
    double realTimeFactor;
};

Result runCase(float rate, int block, bool busy, bool automated, double audioSeconds)
{
    auto engine = std::make_unique<Synth808>();
    setUpEngine(*engine, rate, busy, automated);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    OutputPair pairs[kOutputPairCount];
    pairs[0] = {left.data(), right.data()};
    const long totalSamples = long(audioSeconds * rate);
    const int stretch = automated ? 32 : block;
    const long blocksPerModel = std::max(1L, totalSamples / block / long(std::size(kModels)));

    const double start = cpuSeconds();
    long rendered = 0;
    for (size_t m = 0; m < std::size(kModels); ++m) {
        if (busy)
            for (int k = 0; k < kPartCount; ++k)
                engine->parameters[kBDselect + k].value = float(kModels[m]) / 16.0f;
        for (long b = 0; b < blocksPerModel; ++b) {
            std::memset(left.data(), 0, sizeof(float) * size_t(block));
            std::memset(right.data(), 0, sizeof(float) * size_t(block));
            for (int at = 0; at < block; at += stretch) {
                OutputPair shifted[kOutputPairCount];
                shifted[0] = {left.data() + at, right.data() + at};
                engine->render(shifted, 2, std::min(stretch, block - at));
            }
            rendered += block;
        }
    }
    const double cpu = cpuSeconds() - start;
    return {double(rendered) / rate / cpu};
}

} // namespace

int main(int argc, char** argv)
{
    setTraceSink({});
    // kqv_bench [seconds of audio per case] [only this case]
    double audioSeconds = 20.0;
    if (argc > 1)
        audioSeconds = std::atof(argv[1]);
    const char* only = argc > 2 ? argv[2] : nullptr;

    // Memory and construction time of one instance.
    const size_t heapBefore = mallinfo2().uordblks;
    const double constructStart = cpuSeconds();
    auto engine = std::make_unique<Synth808>();
    const double constructSeconds = cpuSeconds() - constructStart;
    const size_t heapAfter = mallinfo2().uordblks;
    std::printf("engine object: %zu bytes; heap per instance: %.1f MiB; construction: %.2f ms\n",
                sizeof(Synth808), double(heapAfter - heapBefore) / (1024.0 * 1024.0), constructSeconds * 1e3);
    engine.reset();

    std::printf("%-10s %8s %6s %14s\n", "case", "rate", "block", "x real time");
    for (float rate : {44100.0f, 96000.0f})
        for (int block : {64, 512}) {
            struct Case { const char* name; bool busy, automated; };
            for (const Case c : {Case{"idle", false, false}, Case{"busy", true, false}, Case{"automated", true, true}}) {
                if (only != nullptr && std::strcmp(only, c.name) != 0)
                    continue;
                const Result r = runCase(rate, block, c.busy, c.automated, audioSeconds);
                std::printf("%-10s %8.0f %6d %14.1f\n", c.name, double(rate), block, r.realTimeFactor);
                std::fflush(stdout);
            }
        }
    return 0;
}
