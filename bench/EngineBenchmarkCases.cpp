/*
 * Sets up, renders and times the engine for each benchmark case, and measures what one engine
 * costs in heap, resident memory and construction time. parseEngineBenchmarkOptions fills the
 * options, printEngineInstanceFigures builds engines and reports their size and cost, and
 * runEngineBenchmark walks both rates, both block sizes and every case that passes the filters.
 * Each render builds a fresh engine through setUpEngine, so no state carries from one case or pass
 * to the next. When a hash or dump is asked for, the case is rendered a second time, untimed, and
 * each block goes to OutputHash and the dump file.
 */
#include "EngineBenchmarkCases.h"

#include "dsp/SharedTables.h"
#include "samples/SampleBuffer.h"
#include "synth/Synth808.h"
#include "voices/players/PCMPlayer.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace kqv;

namespace kqvbench {
namespace {

// CPU time of the calling thread only, so time spent waiting or on other threads is not counted.
double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A part's model for a whole case; kNoModel leaves the parts at 808 and the
// engine stopped.
constexpr int kNoModel = -1;
// Parts take the models of kModels in turn, by part index.
constexpr int kMixed = -2;
const int kModels[] = {kModel808, kModel909, kModel606, kModelKit, kModel505, kModel707, kModel727};

// One row of the table; `automated` fills the automation table and cuts each block into 32-sample
// renders.
struct Case {
    const char* name;
    int model; // one of kModels, kMixed, or kNoModel (idle)
    bool automated;
};

const Case kCases[] = {
    {"idle", kNoModel, false},
    {"busy-808", kModel808, false},
    {"busy-909", kModel909, false},
    {"busy-606", kModel606, false},
    {"busy-kit", kModelKit, false},
    {"busy-505", kModel505, false},
    {"busy-707", kModel707, false},
    {"busy-727", kModel727, false},
    {"busy-mix", kMixed, false},
    {"automated", kMixed, true},
};

// With kMixed, part k takes kModels[k % 7], so part 7 wraps back to the first model; idle parts
// stay at 808.
int modelOfPart(const Case& c, int part)
{
    if (c.model == kMixed)
        return kModels[part % int(std::size(kModels))];
    return c.model == kNoModel ? kModel808 : c.model;
}

// Sets a parameter now and in every pattern's stored values, which render
// reloads at each call and step.
void setEverywhere(Synth808& e, int i, float v)
{
    e.parameters[i].value = v;
    for (auto& pattern : e.patternParameters)
        pattern[i] = v;
}

// A short decaying tone of its own pitch as a sample for every player a
// pattern can reach, so that each sample model plays something different.
void loadTestSamples(Synth808& e)
{
    // Counts across every player loaded, so each player's step is 0.002 above the last and repeats
    // every 40: the first and 41st get 0.03, the 40th 0.108. Both channels of one player share the
    // step.
    int toneIndex = 0;
    auto load = [&toneIndex](PCMPlayer& player) {
        const double step = 0.03 + 0.002 * double(toneIndex++ % 40);
        for (int channel = 0; channel < 2; ++channel) {
            auto buffer = std::make_unique<SampleBuffer>();
            float* samples = buffer->allocate(8000);
            buffer->sampleRate = 44100;
            for (int i = 0; i < 8000; ++i)
                samples[i] = float(std::sin(i * step) * std::exp(-i / 2000.0));
            player.setSampleBuffer(channel, std::move(buffer));
        }
    };
    // Only the first kit's players get samples.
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

void setUpEngine(Synth808& e, float rate, const Case& c)
{
    const bool busy = c.model != kNoModel;
    // Called on every set-up.
    buildPlaybackPitchTable();
    for (int i = 0; i < kEngineParameterCount; ++i)
        setEverywhere(e, i, 0.5f);
    for (int k = 0; k < kPartCount; ++k) {
        // The select parameter holds the model number divided by 16.
        setEverywhere(e, kBDselect + k, float(modelOfPart(c, k)) / 16.0f);
        setEverywhere(e, kBDmute + k, 0.0f);
        // The effect is on for even parts only (0, 2, 4 ...) and only in busy cases.
        setEverywhere(e, kBDfx + k, busy && (k % 2 == 0) ? 1.0f : 0.0f);
    }
    setEverywhere(e, kMasterVolume, 0.7f);
    setEverywhere(e, kPCFenable, busy ? 1.0f : 0.0f);
    e.setSampleRate(rate);
    e.setTempo(130.0);
    loadTestSamples(e);
    // An idle case stops here: no steps are written and the engine stays stopped.
    if (!busy)
        return;
    Pattern& p = e.patterns[0];
    p.length = 16;
    p.shuffleOn = 1;
    p.shuffle = 40;
    p.flam = 30;
    // All 32 steps are written though the length is 16.
    for (int s = 0; s < 32; ++s) {
        for (int row = 1; row <= 12; ++row)
            p.steps[s].rows[row] = uint8_t(1 + (s + row) % 2) | ((s % 3 == 0) ? kStepFlamFlag : 0);
        p.steps[s].rows[0] = uint8_t(s % 4 == 0 ? 1 : 0);
    }
    e.running = 1;
    if (c.automated) {
        e.automation.clear();
        // Fills the table to capacity; the parameter index cycles through all parameters, and
        // every third entry takes 0 as its second argument.
        for (int i = 0; i < AutomationTable::kCapacity; ++i)
            e.automation.record(i % kEngineParameterCount, i % 3 == 0 ? 0 : 1 + i % 100, i % 16, 0.4f);
    }
}

// FNV-1a over the bits of the samples.
struct OutputHash {
    // The 64-bit FNV offset basis; the multiplier below is the FNV prime.
    uint64_t value = 1469598103934665603ull;
    void add(const float* samples, int n)
    {
        for (int i = 0; i < n; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &samples[i], sizeof bits);
            // Takes the bytes low first, so the hash follows the float's bit pattern, not the
            // host's byte order; 0.0 and -0.0 hash differently.
            for (int b = 0; b < 4; ++b) {
                value ^= (bits >> (8 * b)) & 0xffu;
                value *= 1099511628211ull;
            }
        }
    }
};

// Renders one case; `onBlock` (when given) sees each finished block.
template <typename OnBlock>
double renderCase(const Case& c, float rate, int block, double audioSeconds, OnBlock onBlock)
{
    auto engine = std::make_unique<Synth808>();
    setUpEngine(*engine, rate, c);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    // Whole blocks only, at least one: 20 s at 44100 Hz with blocks of 512 gives 882000 / 512 =
    // 1722 blocks, and the remaining 336 samples are dropped.
    const long blocks = std::max(1L, long(audioSeconds * rate) / block);
    // An automated case with blocks of 512 makes 16 render calls per block.
    const int stretch = c.automated ? 32 : block;

    const double start = cpuSeconds();
    for (long b = 0; b < blocks; ++b) {
        // Cleared before every block, so each block's render starts from zeroed buffers.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        for (int at = 0; at < block; at += stretch) {
            // Only the first output pair points into the buffers, offset by `at`.
            OutputPair pairs[kOutputPairCount];
            pairs[0] = {left.data() + at, right.data() + at};
            engine->render(pairs, 2, std::min(stretch, block - at));
        }
        onBlock(left, right);
    }
    // Includes the time spent in onBlock, which in the timed pass does nothing.
    const double cpu = cpuSeconds() - start;
    // Rendered audio seconds over CPU seconds: 881664 samples at 44100 Hz is 19.99 s, and at 0.5 s
    // of CPU gives 40.0.
    return double(blocks * block) / rate / cpu;
}

// "busy" matches every busy-* case; names without a dash, such as "idle", match only themselves.
bool matchesFilter(const Case& c, const std::string& only)
{
    if (only.empty() || only == c.name)
        return true;
    const char* dash = std::strchr(c.name, '-');
    return dash != nullptr && only == std::string(c.name, size_t(dash - c.name));
}

} // namespace

double heapBytesInUse()
{
    // glibc's figures: uordblks is the bytes allocated from the heap, hblkhd the bytes in mmapped
    // blocks.
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

double residentBytes()
{
    long pages = 0, resident = 0;
    // The second field is the resident page count; a file that cannot be opened or read gives 0.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

bool parseEngineBenchmarkOptions(int argc, char** argv, EngineBenchmarkOptions& options)
{
    // ++positional in the conditions below runs only when the conditions before it hold, so the
    // first plain argument is the seconds and the second the case; a third, or an option missing
    // its value, falls through to the error.
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue)
            options.audioSeconds = std::atof(argv[++i]);
        else if (a == "--case" && hasValue)
            options.onlyCase = argv[++i];
        else if (a == "--rate" && hasValue)
            options.onlyRate = float(std::atof(argv[++i]));
        else if (a == "--block" && hasValue)
            options.onlyBlock = std::atoi(argv[++i]);
        else if (a == "--hash")
            options.printHashes = true;
        else if (a == "--dump" && hasValue)
            options.dumpFolder = argv[++i];
        else if (a.rfind("--", 0) != 0 && positional == 0 && ++positional)
            options.audioSeconds = std::atof(a.c_str());
        else if (a.rfind("--", 0) != 0 && positional == 1 && ++positional)
            options.onlyCase = a;
        else {
            std::fprintf(stderr, "unknown argument: %s\n"
                                 "options: --seconds S  --case NAME  --rate R  --block B  --hash  --dump DIR\n", a.c_str());
            return false;
        }
    }
    // The negated test also rejects NaN; atof gives 0 for text it cannot read.
    if (!(options.audioSeconds > 0.0)) {
        std::fprintf(stderr, "seconds must be above 0\n");
        return false;
    }
    return true;
}

void printEngineInstanceFigures()
{
    // The first engine of a process also builds the process-wide tables.
    double start = cpuSeconds();
    // Kept alive to the end, so the second engine's figures leave out the one-time cost of the
    // first.
    auto first = std::make_unique<Synth808>();
    const double firstSeconds = cpuSeconds() - start;

    // Gives freed heap back to the system, so resident memory before the second engine is not
    // inflated by it.
    malloc_trim(0);
    const double heapBefore = heapBytesInUse();
    const double residentBefore = residentBytes();
    start = cpuSeconds();
    auto engine = std::make_unique<Synth808>();
    const double constructSeconds = cpuSeconds() - start;
    const double heapAfter = heapBytesInUse();
    const double residentAfter = residentBytes();
    constexpr double kMiB = 1024.0 * 1024.0;
    std::printf("engine object: %zu bytes; heap per instance: %.1f MiB; resident per instance: %.1f MiB; "
                "construction: %.2f ms (first: %.2f ms)\n",
                sizeof(Synth808), (heapAfter - heapBefore) / kMiB, (residentAfter - residentBefore) / kMiB,
                constructSeconds * 1e3, firstSeconds * 1e3);
}

void runEngineBenchmark(const EngineBenchmarkOptions& options)
{
    // A dump alone also needs the second pass, even without --hash.
    const bool extraPass = options.printHashes || !options.dumpFolder.empty();
    std::printf("%-10s %8s %6s %14s%s\n", "case", "rate", "block", "x real time",
                options.printHashes ? "  hash" : "");
    for (float rate : {44100.0f, 96000.0f})
        for (int block : {64, 512})
            for (const Case& c : kCases) {
                // A rate or block of 0 means no filter; the rate is compared exactly, so a rate
                // other than 44100 or 96000 matches nothing.
                if (!matchesFilter(c, options.onlyCase) || (options.onlyRate != 0.0f && rate != options.onlyRate)
                    || (options.onlyBlock != 0 && block != options.onlyBlock))
                    continue;
                auto ignore = [](const std::vector<float>&, const std::vector<float>&) {};
                const double factor = renderCase(c, rate, block, options.audioSeconds, ignore);
                std::printf("%-10s %8.0f %6d %14.1f", c.name, double(rate), block, factor);

                // The hash and the dump come from a second, untimed render,
                // which gives the same samples.
                if (extraPass) {
                    OutputHash hash;
                    FILE* dump = nullptr;
                    if (!options.dumpFolder.empty()) {
                        // For example DIR/busy-909-44100-64.f32.
                        const std::string path = options.dumpFolder + "/" + c.name + "-" + std::to_string(int(rate))
                                                 + "-" + std::to_string(block) + ".f32";
                        dump = std::fopen(path.c_str(), "wb");
                        // If the file cannot be opened, the case is still hashed.
                        if (dump == nullptr)
                            std::fprintf(stderr, "cannot write %s\n", path.c_str());
                    }
                    std::vector<float> interleaved;
                    renderCase(c, rate, block, options.audioSeconds,
                               [&](const std::vector<float>& l, const std::vector<float>& r) {
                                   hash.add(l.data(), int(l.size()));
                                   hash.add(r.data(), int(r.size()));
                                   if (dump == nullptr)
                                       return;
                                   // Left and right samples alternate: L0 R0 L1 R1 ...
                                   interleaved.resize(2 * l.size());
                                   for (size_t i = 0; i < l.size(); ++i) {
                                       interleaved[2 * i] = l[i];
                                       interleaved[2 * i + 1] = r[i];
                                   }
                                   std::fwrite(interleaved.data(), sizeof(float), interleaved.size(), dump);
                               });
                    if (dump != nullptr)
                        std::fclose(dump);
                    if (options.printHashes)
                        std::printf("  %016llx", static_cast<unsigned long long>(hash.value));
                }
                std::printf("\n");
                // Each row appears as soon as its case finishes.
                std::fflush(stdout);
            }
}

} // namespace kqvbench
