// Processor benchmark: what plug-in instances cost a host. Prints the time to
// create and destroy an instance, the resident memory that 1, 4 and 16
// instances add to the process, the time to save and restore an instance's
// state and the state's size; then the engine benchmark's figures. The
// instance figures come twice: for the processor created directly, and for
// the built VST3 plug-in loaded through the framework's VST3 host code, which
// adds what the plug-in wrapper costs.
//
//   kqv_processor_bench [--no-engine] [engine benchmark options]
//
// The instances find a data folder written by the project's generator into a
// temporary folder (unless KQV1X_INSTALL_PATH names one already), so the
// factory samples load as they do in an installed program. Times are wall
// clock: single runs, or the median and the fastest of several (the fastest
// is what a quiet machine gives). Memory is the process's resident set read
// from /proc/self/statm, measured first, and counts instances that have
// played every part for a second as in a host. The only instance of a
// process also pays for what all instances share. The hosted figures include
// the framework's host code, which wraps the plug-in's state in XML and
// base-64 once more (hence the larger state) and mirrors every parameter.

#include "EngineBenchmarkCases.h"

#include "processor/settings/DataFolder.h"
#include "processor/PluginProcessor.h"

#include "util/Trace.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kMiB = 1024.0 * 1024.0;

double wallMilliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// A data folder for the instances: the one KQV1X_INSTALL_PATH names, or one
// that the generator writes into a temporary folder for this run.
class BenchmarkDataFolder {
public:
    BenchmarkDataFolder()
    {
        if (std::getenv(kqv::kInstallPathVariable) != nullptr)
            return;
        temporary = juce::File::getSpecialLocation(juce::File::tempDirectory)
                        .getNonexistentChildFile("kqv-bench-data", "", false);
        const std::string command = std::string("'") + KQV_GENERATOR + "' data '"
                                    + temporary.getFullPathName().toStdString() + "' > /dev/null";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "the generator failed; the instances run without factory samples\n");
        ::setenv(kqv::kInstallPathVariable, temporary.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchmarkDataFolder()
    {
        if (temporary != juce::File())
            temporary.deleteRecursively();
    }

private:
    juce::File temporary;
};

// While it lives, whatever the instances print to standard output goes
// nowhere (a loaded plug-in has its own trace settings).
class QuietStandardOutput {
public:
    QuietStandardOutput()
    {
        std::fflush(stdout);
        saved = dup(1);
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 1);
        close(nothing);
    }
    ~QuietStandardOutput()
    {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    int saved = -1;
};

using InstanceFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

// An instance as a host runs it: created, prepared, and playing every part
// from MIDI notes for a second, so that what rendering touches is resident
// too.
std::unique_ptr<juce::AudioProcessor> createPlayingInstance(const InstanceFactory& create)
{
    auto processor = create();
    if (processor == nullptr)
        return nullptr;
    processor->setPlayConfigDetails(0, 2, kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < int(kRate) / kBlock; ++b) {
        buffer.clear();
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 35 + b % 17, juce::uint8(100)), 0);
        processor->processBlock(buffer, midi);
    }
    return processor;
}

// Times of repeated runs of one operation, in ms.
struct Timing {
    double median = 0, fastest = 0;
};

Timing timingOf(std::vector<double> runs)
{
    return {median(runs), runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end())};
}

// The figures of one kind of instance.
struct InstanceFigures {
    double createOnly = 0, destroyOnly = 0; // ms
    Timing createAnother, destroyAnother;
    double resident[3] = {}; // MiB added by 1, 4, 16
    double residentPerExtra = 0; // MiB
    double stateBytes = 0;
    Timing stateSave, stateRestore;
};

constexpr int kInstanceCounts[3] = {1, 4, 16};
constexpr int kTimedRuns = 25;

void measureMemory(const InstanceFactory& create, InstanceFigures& f)
{
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    // Freed heap that the allocator still holds would hide what the
    // instances add; it goes back to the system first.
    malloc_trim(0);
    const double before = kqvbench::residentBytes();
    for (int i = 0; i < 3; ++i) {
        while (int(instances.size()) < kInstanceCounts[i])
            instances.push_back(createPlayingInstance(create));
        f.resident[i] = (kqvbench::residentBytes() - before) / kMiB;
    }
    f.residentPerExtra = (f.resident[2] - f.resident[0]) / double(kInstanceCounts[2] - 1);
}

void measureCreation(const InstanceFactory& create, InstanceFigures& f)
{
    std::unique_ptr<juce::AudioProcessor> only;
    f.createOnly = wallMilliseconds([&] { only = create(); });
    f.destroyOnly = wallMilliseconds([&] { only.reset(); });

    // With one instance alive, as in a host that adds another one.
    auto resident = create();
    std::vector<double> creates, destroys;
    for (int i = 0; i < kTimedRuns; ++i) {
        std::unique_ptr<juce::AudioProcessor> p;
        creates.push_back(wallMilliseconds([&] { p = create(); }));
        destroys.push_back(wallMilliseconds([&] { p.reset(); }));
    }
    f.createAnother = timingOf(creates);
    f.destroyAnother = timingOf(destroys);
}

void measureState(const InstanceFactory& create, InstanceFigures& f)
{
    auto processor = createPlayingInstance(create);
    auto other = createPlayingInstance(create);
    juce::MemoryBlock state;
    std::vector<double> saves, restores;
    for (int i = 0; i < kTimedRuns; ++i) {
        juce::MemoryBlock block;
        saves.push_back(wallMilliseconds([&] { processor->getStateInformation(block); }));
        state = block;
    }
    for (int i = 0; i < kTimedRuns; ++i)
        restores.push_back(wallMilliseconds(
            [&] { other->setStateInformation(state.getData(), int(state.getSize())); }));
    f.stateBytes = double(state.getSize());
    f.stateSave = timingOf(saves);
    f.stateRestore = timingOf(restores);
}

InstanceFigures measureInstances(const InstanceFactory& create)
{
    InstanceFigures f;
    // Memory first, while the process holds no instance of this kind yet.
    measureMemory(create, f);
    measureCreation(create, f);
    measureState(create, f);
    return f;
}

void printInstanceFigures(const InstanceFigures& direct, const InstanceFigures* hosted)
{
    std::printf("%-42s %14s %14s %6s\n", "instances", "processor", "hosted VST3", "goal");
    auto print = [&](const char* name, const std::string& a, const std::string& b, const char* goal) {
        std::printf("%-42s %14s %14s %6s\n", name, a.c_str(), hosted ? b.c_str() : "-", goal);
    };
    auto number = [](double value, const char* format) {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return std::string(text);
    };
    auto timing = [&](const Timing& t) { return number(t.median, "%.2f") + " /" + number(t.fastest, "%5.2f"); };
    const InstanceFigures none;
    const InstanceFigures& h = hosted ? *hosted : none;
    print("create the only instance (ms)", number(direct.createOnly, "%.2f"), number(h.createOnly, "%.2f"), "");
    print("destroy the only instance (ms)", number(direct.destroyOnly, "%.2f"), number(h.destroyOnly, "%.2f"), "");
    print("create another instance (ms, median / fastest)", timing(direct.createAnother), timing(h.createAnother), "30");
    print("destroy one of several (ms, median / fastest)", timing(direct.destroyAnother), timing(h.destroyAnother), "");
    for (int i = 0; i < 3; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "resident memory, %d instance%s (MiB)", kInstanceCounts[i], i == 0 ? "" : "s");
        print(name, number(direct.resident[i], "%.1f"), number(h.resident[i], "%.1f"), "");
    }
    print("resident memory per extra instance (MiB)", number(direct.residentPerExtra, "%.1f"),
          number(h.residentPerExtra, "%.1f"), "12");
    print("state size (bytes)", number(direct.stateBytes, "%.0f"), number(h.stateBytes, "%.0f"), "");
    print("state save (ms, median / fastest)", timing(direct.stateSave), timing(h.stateSave), "5");
    print("state restore (ms, median / fastest)", timing(direct.stateRestore), timing(h.stateRestore), "5");
}

// The built plug-in as a host loads it, through the framework's VST3 host.
class HostedPlugin {
public:
    HostedPlugin()
    {
        // The module lies in KQV1x.vst3/Contents/<architecture>/.
        const juce::File bundle =
            juce::File(KQV_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, bundle.getFullPathName());
        if (!types.isEmpty())
            description = std::make_unique<juce::PluginDescription>(*types[0]);
    }
    bool found() const { return description != nullptr; }
    std::unique_ptr<juce::AudioProcessor> create()
    {
        juce::String error;
        return format.createInstanceFromDescription(*description, kRate, kBlock, error);
    }

private:
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::PluginDescription> description;
};

} // namespace

int main(int argc, char** argv)
{
    // The engine benchmark's options, less --no-engine.
    bool engineCases = true;
    std::vector<char*> engineArguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-engine") == 0)
            engineCases = false;
        else
            engineArguments.push_back(argv[i]);
    }
    kqvbench::EngineBenchmarkOptions options;
    if (!kqvbench::parseEngineBenchmarkOptions(int(engineArguments.size()), engineArguments.data(), options))
        return 2;

    kqv::setTraceSink({});
    BenchmarkDataFolder dataFolder;
    juce::ScopedJuceInitialiser_GUI juce;

    std::unique_ptr<InstanceFigures> direct, viaHost;
    std::unique_ptr<HostedPlugin> hosted;
    {
        QuietStandardOutput quiet;
        direct = std::make_unique<InstanceFigures>(
            measureInstances([] { return std::make_unique<PluginProcessor>(); }));
        hosted = std::make_unique<HostedPlugin>();
        if (hosted->found())
            viaHost = std::make_unique<InstanceFigures>(measureInstances([&] { return hosted->create(); }));
    }
    printInstanceFigures(*direct, viaHost.get());
    if (!hosted->found())
        std::printf("(the built VST3 plug-in was not found)\n");
    if (engineCases) {
        std::printf("\n");
        kqvbench::printEngineInstanceFigures();
        kqvbench::runEngineBenchmark(options);
    }
    return 0;
}
