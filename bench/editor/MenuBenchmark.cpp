// Menu benchmark: what the options menu and the part menu cost to open and
// close, shown as the editor shows them (the model built from the folder
// listings, turned into a juce::PopupMenu and shown at the mouse) on the X
// display, then dismissed. For each it prints
//
//   build     ms from taking the listings' entries to the popup menu built
//   open      ms from then until the menu's window has painted (the first
//             paint waits for the display's next frame, so this is the
//             work rounded up to frames)
//   open cpu  the CPU time of it (ms)
//   close     ms from dismissing it until its callback has run
//   close cpu the CPU time of it (ms)
//   busy      ms from dismissing it until the program is idle again (less
//             than 10 ms of CPU in 100 ms; while a folder is read, until
//             the reading is done)
//   MiB       the growth of the resident memory while it was open
//   entries   the file entries the menu listed
//
// First, what a menu costs by the file entries it lists: the options menu
// listing 17 to 10,000 patches (100,000 with --uncapped 100000), all of
// them, as it did before it listed at most kqv::kMaxMenuFiles of them.
// Then both menus with the patch or sample list reading the factory
// patches, or a folder of 100, 10,000, 100,000 or 1,000,000 files, once it
// is read; and the options menu opened 300 ms into reading the largest. The
// part menu's sample list reads the same folders (its files are patches,
// which costs the menu the same as samples would).
//
//   kqv_menu_bench [--listed N,N,...] [--uncapped N] [--largest N] [--runs N]
//
// --listed: the numbers of patches of the first table (those up to
// --uncapped, 10,000 unless given); --largest: the largest folder; --runs:
// how many times each menu opens, the median printed (5).
//
// Run it under tools/with-x-display.

#include "BenchTime.h"
#include "XWindowAtoms.h"

#include "editor/menus/FolderListing.h"
#include "editor/menus/MenuFileList.h"
#include "editor/menus/OptionsMenu.h"
#include "editor/menus/PartMenu.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"

#include "util/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using kqvbench::Clock;
using kqvbench::millisecondsSince;
using kqvbench::processCpuMilliseconds;

double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Notes when a popup menu's window first paints.
struct PaintWatch : juce::LookAndFeel_V4 {
    void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                            const juce::PopupMenu::Options& options) override
    {
        painted = true;
        LookAndFeel_V4::drawPopupMenuBackgroundWithOptions(g, width, height, options);
    }
    bool painted = false;
};

PaintWatch* paintWatch = nullptr;

// Runs the message loop until `done` holds or `limitMs` passed; false then.
bool runUntil(const std::function<bool()>& done, double limitMs)
{
    const auto start = Clock::now();
    while (!done()) {
        if (millisecondsSince(start) > limitMs)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}

struct Figures {
    double build = 0.0, open = 0.0, openCpu = 0.0, close = 0.0, closeCpu = 0.0, busy = 0.0, mib = 0.0;
    size_t entries = 0;
    bool finished = true;
    // The menu closed before it was dismissed: without a window manager,
    // the framework may take focus moving elsewhere for a click outside.
    bool closedItself = false;
};

// One opening and closing of the menu `build` makes; `entries` counts its
// file entries.
Figures openAndClose(const std::function<MenuModel()>& build, int firstFileId)
{
    Figures f;
    const double memoryBefore = residentMiB();
    const double cpuBefore = processCpuMilliseconds();
    const auto start = Clock::now();
    const MenuModel model = build();
    juce::PopupMenu popup = toPopupMenu(model);
    f.build = millisecondsSince(start);
    for (const MenuItem& item : model)
        f.entries += item.id >= firstFileId ? 1 : 0;

    paintWatch->painted = false;
    const auto closed = std::make_shared<bool>(false);
    popup.showMenuAsync(juce::PopupMenu::Options().withMousePosition(), [closed](int) { *closed = true; });
    f.finished = runUntil([] { return paintWatch->painted; }, 600000.0);
    f.open = millisecondsSince(start) - f.build;
    f.openCpu = processCpuMilliseconds() - cpuBefore;
    f.mib = residentMiB() - memoryBefore;

    f.closedItself = *closed;
    const double cpuAtClosing = processCpuMilliseconds();
    const auto closing = Clock::now();
    juce::PopupMenu::dismissAllActiveMenus();
    f.finished = runUntil([closed] { return *closed; }, 600000.0) && f.finished;
    f.close = millisecondsSince(closing);
    f.closeCpu = processCpuMilliseconds() - cpuAtClosing;
    // Idle: a tenth of a second with less than 10 ms of CPU.
    for (;;) {
        const double cpu = processCpuMilliseconds();
        const auto window = Clock::now();
        runUntil([window] { return millisecondsSince(window) >= 100.0; }, 1000.0);
        if (processCpuMilliseconds() - cpu < 10.0) {
            f.busy = std::chrono::duration<double, std::milli>(window - closing).count();
            break;
        }
    }
    return f;
}

// How many times each menu opens (--runs).
int runCount = 5;

bool opensSooner(const Figures& a, const Figures& b)
{
    return a.open < b.open;
}

// The median opening of runCount by their open time; openings of menus
// that closed by themselves are tried again.
Figures median(const std::function<Figures()>& run)
{
    std::vector<Figures> runs;
    for (int i = 0; i < 4 * runCount && int(runs.size()) < runCount; ++i)
        if (const Figures f = run(); !f.closedItself)
            runs.push_back(f);
    if (runs.empty())
        return run();
    std::sort(runs.begin(), runs.end(), opensSooner);
    return runs[runs.size() / 2];
}

void printHeader()
{
    std::printf("  %-44s %8s %8s %8s %8s %8s %8s %7s %7s\n", "menu", "build ms", "open ms", "open cpu", "close ms",
                "clos cpu", "busy ms", "MiB", "entries");
}

void printRow(const juce::String& name, const Figures& f)
{
    std::printf("  %-44s %8.2f %8.2f %8.2f %8.2f %8.2f %8.0f %7.1f %7zu%s\n", name.toRawUTF8(), f.build, f.open,
                f.openCpu, f.close, f.closeCpu, f.busy, f.mib, f.entries, !f.finished ? "  (given up)" : f.closedItself ? "  (closed by itself)" : "");
}

// A folder "Patterns" of `count` empty patch files, named as patch folders
// name them.
juce::File makeFolder(const juce::File& parent, int count)
{
    const juce::File folder = parent.getChildFile(juce::String(count)).getChildFile("Patterns");
    folder.createDirectory();
    const char* const stems[] = {"Acid House 606", "Breakbeat Funk 909", "Deep House 808", "Electro 808 Funk",
                                 "Techno Warehouse 909", "Minimal Groove 707", "Latin Percussion 727"};
    for (int i = 0; i < count; ++i) {
        const juce::String name = juce::String(stems[i % 7]) + " " + juce::String(i / 7) + ".kqv";
        const int fd = ::open(folder.getChildFile(name).getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return folder;
}

void waitUntilRead(const FolderListing& listing)
{
    while (listing.isStillLoading())
        juce::Thread::sleep(5);
}

} // namespace

int main(int argc, char** argv)
{
    int uncapped = 10000, largest = 1000000;
    std::vector<int> listed{17, 50, 100, 200, 500, 1000, 2000, 10000, 100000};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--uncapped") == 0 && i + 1 < argc)
            uncapped = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--listed") == 0 && i + 1 < argc) {
            listed.clear();
            for (const juce::String& count : juce::StringArray::fromTokens(argv[++i], ",", ""))
                listed.push_back(count.getIntValue());
        }
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runCount = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--largest") == 0 && i + 1 < argc)
            largest = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: kqv_menu_bench [--listed N,N,...] [--uncapped N] [--largest N] [--runs N]\n");
            return 2;
        }
    }
    if (!kqvbench::makeWindowManagerAtoms()) {
        std::fprintf(stderr, "kqv_menu_bench: no X display (run it under tools/with-x-display)\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});
    PaintWatch watch;
    paintWatch = &watch;
    juce::LookAndFeel::setDefaultLookAndFeel(&watch);

    const juce::File temporary =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("kqv-menu-bench", "");
    const juce::File data = temporary.getChildFile("data");
    data.createDirectory();
    ::setenv(kqv::kInstallPathVariable, data.getFullPathName().toRawUTF8(), 1);
    {
        PluginProcessor processor;
        kqv::KitRow kit;
        processor.engine->kitPaths.copyRow(0, kit);
        juce::WildcardFileFilter skinFilter("*.skn", "*", "skins"), patchFilter("*.kqv", "*", "patches");
        juce::TimeSliceThread skinThread("Directory Scanner Thread"), patchThread("Directory Scanner Thread");
        skinThread.startThread(juce::Thread::Priority::low);
        patchThread.startThread(juce::Thread::Priority::low);
        FolderListing skins(skinFilter, skinThread), patches(patchFilter, patchThread);
        skins.read(data);

        const auto optionsMenu = [&] {
            return kqv::buildOptionsMenu(processor, kqv::optionsMenuLists(skins, patches));
        };
        const auto partMenu = [&] { return kqv::buildPartMenu(kit, 0, kqv::menuFileList(patches)); };

        // What a menu costs by the entries it lists: every entry of the
        // folder, as the menus listed them before.
        const juce::File factory(KQV_FACTORY_PATCH_DIR);
        patches.read(factory);
        waitUntilRead(patches);
        const std::vector<juce::File> factoryPatches = patches.files();
        if (factoryPatches.empty()) {
            std::fprintf(stderr, "kqv_menu_bench: no factory patches in %s\n", KQV_FACTORY_PATCH_DIR);
            return 1;
        }
        std::printf("menu benchmark: the options menu listing every patch of a folder (median of %d)\n", runCount);
        printHeader();
        for (const int count : listed) {
            if (count > uncapped)
                break;
            std::vector<juce::File> names;
            for (int i = 0; i < count; ++i) {
                const juce::File& model = factoryPatches[size_t(i) % factoryPatches.size()];
                names.push_back(factory.getChildFile(model.getFileNameWithoutExtension() + " " + juce::String(i) + ".kqv"));
            }
            kqv::OptionsMenuLists lists;
            lists.patches.files = names;
            printRow(juce::String(count) + " patches, all listed", median([&] {
                         return openAndClose([&] { return kqv::buildOptionsMenu(processor, lists); },
                                             kqv::kFirstPatchItem);
                     }));
        }

        std::printf("\nthe menus as the editor opens them, the folder read (median of %d; at most %zu entries)\n",
                    runCount, kqv::kMaxMenuFiles);
        printHeader();
        std::vector<std::pair<juce::String, juce::File>> folders{{"factory patches", factory}};
        for (const int count : {100, 10000, 100000, 1000000})
            if (count <= largest)
                folders.emplace_back(juce::String(count) + " files", makeFolder(temporary, count));
        for (const auto& [name, folder] : folders) {
            patches.read(folder);
            waitUntilRead(patches);
            printRow("options menu, " + name, median([&] { return openAndClose(optionsMenu, kqv::kFirstPatchItem); }));
            printRow("part menu, " + name, median([&] { return openAndClose(partMenu, kqv::kFirstSampleItem); }));
        }

        // Opened while the largest folder is being read: the entries read so
        // far, and the disabled entry that says so.
        const juce::File largestFolder = folders.back().second;
        std::vector<Figures> whileReading;
        juce::String readingText;
        for (int round = 0; round < 4 * runCount && int(whileReading.size()) < runCount; ++round) {
            patches.read(largestFolder);
            juce::Thread::sleep(300);
            whileReading.push_back(openAndClose(
                [&] {
                    MenuModel menu = optionsMenu();
                    if (const MenuItem* reading = findMenuItem(menu, kqv::kReadingFolderItem))
                        readingText = reading->text;
                    return menu;
                },
                kqv::kFirstPatchItem));
            if (whileReading.back().closedItself)
                whileReading.pop_back();
        }
        std::sort(whileReading.begin(), whileReading.end(), opensSooner);
        if (!whileReading.empty()) {
            printRow("options menu, " + folders.back().first + ", 300 ms into reading",
                     whileReading[whileReading.size() / 2]);
            std::printf("  (its last entry then: \"%s\")\n", readingText.toRawUTF8());
        }

        patches.read({});
        skinThread.stopThread(-1);
        patchThread.stopThread(-1);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    temporary.deleteRecursively();
    return 0;
}
