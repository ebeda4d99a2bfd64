#include "editor/menus/FolderListing.h"

#include "editor/menus/FolderFileReader.h"

#include <algorithm>
#include <iterator>

namespace {

// While a folder is read, its entries are shown again when this long has
// passed since they were last shown (besides each time their count doubles).
constexpr juce::uint32 kShowIntervalMs = 500;
// The sort orders runs of this many entries, then merges neighbouring runs;
// a stop is noticed between two of these steps.
constexpr size_t kSortRun = 512;

// Sorts `items` stably by `less`, run by run and merge by merge; false, the
// order then undefined, when `stopped()` turned true between two steps.
template <typename T, typename Less, typename Stopped>
bool sortUnlessStopped(std::vector<T>& items, Less less, Stopped stopped)
{
    const size_t count = items.size();
    const auto at = [](auto begin, size_t index) { return begin + std::ptrdiff_t(index); };
    for (size_t first = 0; first < count; first += kSortRun) {
        std::stable_sort(at(items.begin(), first), at(items.begin(), std::min(count, first + kSortRun)), less);
        if (stopped())
            return false;
    }
    std::vector<T> merged(count);
    for (size_t width = kSortRun; width < count; width *= 2) {
        const auto from = std::make_move_iterator(items.begin());
        for (size_t first = 0; first < count; first += 2 * width) {
            const size_t middle = std::min(count, first + width);
            const size_t last = std::min(count, first + 2 * width);
            std::merge(at(from, first), at(from, middle), at(from, middle), at(from, last), at(merged.begin(), first),
                       less);
            if (stopped())
                return false;
        }
        items.swap(merged);
    }
    return true;
}

} // namespace

FolderListing::FolderListing(const juce::FileFilter& fileFilter, juce::TimeSliceThread& readingThread)
    : filter(fileFilter), thread(readingThread), shown(std::make_shared<const std::vector<juce::File>>())
{
}

FolderListing::~FolderListing()
{
    stopReading();
}

bool FolderListing::comesBefore(const juce::String& a, const juce::String& b)
{
    if (const int order = a.compareNatural(b); order != 0)
        return order < 0;
    if (const int order = a.compareNatural(b, true); order != 0)
        return order < 0;
    return a.compare(b) < 0;
}

void FolderListing::read(const juce::File& newFolder)
{
    stopReading();
    folder = newFolder;
    reader.reset();
    sorted.clear();
    found.clear();
    readSoFar = 0;
    show(sorted);
    if (!folder.isDirectory())
        return;
    stopping = false;
    reading = true;
    thread.addTimeSliceClient(this);
}

void FolderListing::stopReading()
{
    stopping = true;
    // Waits for a time slice in progress, which sees `stopping` at its next
    // entry or sort step.
    thread.removeTimeSliceClient(this);
    reading = false;
}

bool FolderListing::stopRequested() const
{
    return stopping || thread.threadShouldExit();
}

std::vector<juce::File> FolderListing::files() const
{
    return *entries();
}

std::shared_ptr<const std::vector<juce::File>> FolderListing::entries() const
{
    const std::lock_guard<std::mutex> lock(shownLock);
    return shown;
}

// The whole reading in one time slice: it checks for a stop at each entry
// and each sort step, and removes itself from the thread when done. The
// filter is asked first, so that only the entries it accepts may need their
// status read.
int FolderListing::useTimeSlice()
{
    if (reader == nullptr)
        reader = std::make_unique<FolderFileReader>(folder);
    while (reader->next()) {
        if (stopRequested())
            return 0;
        if (!filter.isFileSuitable(reader->file()) || reader->isFolder())
            continue;
        found.push_back({reader->name(), reader->file()});
        readSoFar = sorted.size() + found.size();
        const bool due = found.size() >= sorted.size()
                         || juce::Time::getMillisecondCounter() - shownAtMs >= kShowIntervalMs;
        if (due && !sortInAndShow())
            return 0;
    }
    if (!sortInAndShow())
        return 0;
    reader.reset();
    std::vector<Entry>().swap(sorted);
    reading = false;
    return -1;
}

// Each entry is sorted once, among those read with it; the merges cost one
// comparison per entry shown, and the shown entries at least double from
// one merge to the next unless half a second passed.
bool FolderListing::sortInAndShow()
{
    const auto less = [](const Entry& a, const Entry& b) { return comesBefore(a.name, b.name); };
    if (!sortUnlessStopped(found, less, [this] { return stopRequested(); }))
        return false;
    std::vector<Entry> merged;
    merged.reserve(sorted.size() + found.size());
    std::merge(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
               std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()),
               std::back_inserter(merged), less);
    sorted.swap(merged);
    found.clear();
    show(sorted);
    return true;
}

void FolderListing::show(const std::vector<Entry>& entries)
{
    auto files = std::make_shared<std::vector<juce::File>>();
    files->reserve(entries.size());
    for (const Entry& e : entries)
        files->push_back(e.file);
    shownAtMs = juce::Time::getMillisecondCounter();
    std::shared_ptr<const std::vector<juce::File>> before = std::move(files);
    {
        const std::lock_guard<std::mutex> lock(shownLock);
        std::swap(shown, before);
    }
    // The entries shown before are freed here, outside the lock (or by the
    // last reader that still holds them).
}
