// Folder list benchmark: what the editor's sample list costs to read a
// folder of 1,000, 10,000 and 100,000 files (nine in ten of them samples,
// named as sample folders name them), and prints for each
//
//   cpu       CPU time of the whole process from the start of the reading
//             until every entry is listed (the reading thread's work; the
//             main thread only looks every millisecond whether it is done)
//   wall      the time until then
//   ns/file   CPU and wall time per file of the folder: flat when the
//             cost grows in proportion to the files
//   wait      in a reading of its own, the longest a reader of the entries
//             (a menu) waited, reading them again and again meanwhile
//
// for the editor's FolderListing and, for comparison, the framework's
// juce::DirectoryContentsList at 1,000 and 10,000 files (given up after a
// time limit, then printed as a lower bound). Then how long the listing and
// the editor take to close while a 100,000-file folder is being read (the
// editor also with an empty sample folder, for comparison).
//
//   kqv_folder_list_bench [time limit of the framework's list in s, 120; 0 leaves it out]

#include "BenchTime.h"

#include "editor/PluginEditor.h"
#include "editor/menus/FolderListing.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"

#include "util/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using kqvbench::Clock;
using kqvbench::millisecondsSince;
using kqvbench::processCpuMilliseconds;

const char* const kSampleWildcards = "*.wav;*.aif";

// A folder of `count` empty files: drum sample names with numbers, in
// either case, one in ten a text file that the sample list leaves out.
juce::File makeFolder(const juce::File& parent, int count)
{
    const juce::File folder = parent.getChildFile("files-" + juce::String(count));
    folder.createDirectory();
    const char* const stems[] = {"Kick", "snare", "Hat open", "clap", "Tom Lo", "rim", "Crash", "ride", "Öl drum"};
    for (int i = 0; i < count; ++i) {
        const char* stem = stems[i % 9];
        const char* extension = i % 10 == 9 ? ".txt" : (i / 9) % 2 == 0 ? ".wav" : ".aif";
        const juce::String name = juce::String(stem) + " " + juce::String(i / 9) + extension;
        const int fd = ::open(folder.getChildFile(name).getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return folder;
}

struct Figures {
    double cpu = 0.0, wall = 0.0, longestWait = 0.0;
    int listed = 0;
    bool finished = true;
};

// The figures from `start()` until `loading()` no longer holds (or the
// limit passed); with `readEntries`, the entries are read meanwhile as menus
// opened one after the other would, and only the longest wait counts.
Figures measure(const std::function<void()>& start, const std::function<bool()>& loading,
                const std::function<int()>& readEntries, bool readMeanwhile, double limitMs)
{
    Figures f;
    const double cpuBefore = processCpuMilliseconds();
    const auto begin = Clock::now();
    start();
    while (loading()) {
        if (millisecondsSince(begin) > limitMs) {
            f.finished = false;
            break;
        }
        if (readMeanwhile) {
            const auto readStart = Clock::now();
            readEntries();
            f.longestWait = std::max(f.longestWait, millisecondsSince(readStart));
        }
        juce::Thread::sleep(1);
    }
    f.wall = millisecondsSince(begin);
    f.cpu = processCpuMilliseconds() - cpuBefore;
    f.listed = readEntries();
    return f;
}

// The CPU and wall time of one reading, then the longest wait of a reader
// in another.
Figures measureTwice(const std::function<Figures(bool readMeanwhile)>& run)
{
    Figures f = run(false);
    f.longestWait = run(true).longestWait;
    return f;
}

Figures measureFolderListing(const juce::File& folder, bool readMeanwhile)
{
    juce::WildcardFileFilter filter(kSampleWildcards, "*", "samples");
    juce::TimeSliceThread thread("Samples Scanner Thread");
    thread.startThread(juce::Thread::Priority::low);
    FolderListing listing(filter, thread);
    const Figures f = measure([&] { listing.read(folder); }, [&] { return listing.isStillLoading(); },
                              [&] { return int(listing.files().size()); }, readMeanwhile, 1.0e9);
    thread.stopThread(-1);
    return f;
}

Figures measureFrameworkList(const juce::File& folder, bool readMeanwhile, double limitMs)
{
    juce::WildcardFileFilter filter(kSampleWildcards, "*", "samples");
    juce::TimeSliceThread thread("Samples Scanner Thread");
    thread.startThread(juce::Thread::Priority::low);
    juce::DirectoryContentsList list(&filter, thread);
    const auto readEntries = [&] {
        int n = 0;
        for (int i = 0; i < list.getNumFiles(); ++i)
            n += list.getFile(i) != juce::File() ? 1 : 0;
        return n;
    };
    const Figures f = measure([&] { list.setDirectory(folder, false, true); }, [&] { return list.isStillLoading(); },
                              readEntries, readMeanwhile, limitMs);
    list.clear();
    thread.stopThread(-1);
    return f;
}

void printRow(const char* list, int files, const Figures& f)
{
    std::printf("  %-28s %7d %s%9.1f %9.1f %s%9.0f %s%9.0f %9.2f %8d\n", list, files, f.finished ? " " : ">", f.cpu,
                f.wall, f.finished ? " " : ">", f.cpu * 1.0e6 / files, f.finished ? " " : ">", f.wall * 1.0e6 / files,
                f.longestWait, f.listed);
}

// Best of three readings: the first one meets the same cached folder as
// the others.
Figures bestOf3(const std::function<Figures()>& run)
{
    Figures best = run();
    for (int i = 0; i < 2; ++i) {
        const Figures f = run();
        if (f.cpu < best.cpu)
            best = f;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});
    const double limitMs = (argc > 1 ? std::atof(argv[1]) : 120.0) * 1000.0;
    const juce::File temporary =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("kqv-folder-list-bench", "");
    temporary.createDirectory();

    std::printf("folder list benchmark: the sample list (%s), best of 3 for the folder listing\n", kSampleWildcards);
    std::printf("  %-28s %7s  %9s %9s %10s %10s %9s %8s\n", "list", "files", "cpu ms", "wall ms", "cpu ns/f",
                "wall ns/f", "wait ms", "listed");
    juce::File largest;
    for (const int count : {1000, 10000, 100000}) {
        const juce::File folder = makeFolder(temporary, count);
        largest = folder;
        printRow("FolderListing", count, bestOf3([&] {
                     return measureTwice(
                         [&](bool readMeanwhile) { return measureFolderListing(folder, readMeanwhile); });
                 }));
        if (count <= 10000 && limitMs > 0.0)
            printRow("juce::DirectoryContentsList", count, measureTwice([&](bool readMeanwhile) {
                         return measureFrameworkList(folder, readMeanwhile, limitMs);
                     }));
    }

    // Closing while the largest folder is being read: the listing alone,
    // then an editor whose sample list reads it.
    {
        juce::WildcardFileFilter filter(kSampleWildcards, "*", "samples");
        juce::TimeSliceThread thread("Samples Scanner Thread");
        thread.startThread(juce::Thread::Priority::low);
        auto listing = std::make_unique<FolderListing>(filter, thread);
        listing->read(largest);
        juce::Thread::sleep(20);
        const auto start = Clock::now();
        listing.reset();
        std::printf("listing destroyed 20 ms into reading 100000 files: %.2f ms\n", millisecondsSince(start));
        thread.stopThread(-1);
    }
    {
        const juce::File data = temporary.getChildFile("data");
        data.createDirectory();
        ::setenv(kqv::kInstallPathVariable, data.getFullPathName().toRawUTF8(), 1);
        PluginProcessor processor;
        for (const juce::File& samples : {data, largest}) {
            processor.setSampleFolder(samples);
            std::vector<double> closes;
            for (int round = 0; round < 5; ++round) {
                auto editor = std::make_unique<PluginEditor>(processor);
                juce::Thread::sleep(20);
                const auto start = Clock::now();
                editor.reset();
                closes.push_back(millisecondsSince(start));
            }
            std::sort(closes.begin(), closes.end());
            std::printf("editor closed 20 ms after opening, sample folder of %s: %.2f ms (median of 5, longest %.2f)\n",
                        samples == data ? "no files" : "100000 files", closes[2], closes[4]);
        }
    }
    temporary.deleteRecursively();
    return 0;
}
