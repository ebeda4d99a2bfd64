#pragma once
// The files of one folder that a file filter accepts, in natural order: what
// the editor's menus list of the skins, patterns, patches and samples.
//
// A background thread (a juce::TimeSliceThread) reads the folder once
// (FolderFileReader: the entries a juce::DirectoryContentsList set to files
// only holds, hidden files and folders left out, links followed, the
// filter asked for each file) and sorts the entries as that list orders
// them, by juce::String::compareNatural of their names. Reading and sorting
// cost in proportion to the files (and the logarithm of their count), where
// the framework's list compares each new file with every listed one and
// sorts the whole list again, under the lock its readers wait on.
//
// The message thread reads the entries at any time and never waits for the
// reading: it gets the entries sorted so far. Setting another folder,
// reading again, stopping the thread or destroying the listing end a
// reading within one entry or one step of the sort.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class FolderFileReader;

class FolderListing : private juce::TimeSliceClient {
public:
    // The filter and the thread outlive the listing; the thread runs the
    // reading while it is started.
    FolderListing(const juce::FileFilter& filter, juce::TimeSliceThread& thread);
    ~FolderListing() override;

    // Lists `folder` from now on, read afresh: the entries are empty until
    // the reading has sorted some. juce::File() or a path that is not a
    // folder lists nothing.
    void read(const juce::File& folder);
    // Reads the listed folder again.
    void refresh() { read(folder); }

    // The listed folder (message thread).
    const juce::File& getDirectory() const { return folder; }
    // Whether the listed folder is still being read.
    bool isStillLoading() const { return reading; }
    // The entries: all of them once the folder is read. While it is read,
    // those read up to the last time their count doubled or half a second
    // passed (at least half of the entries read so far), in order.
    std::vector<juce::File> files() const;
    // The same entries, shared rather than copied: they stay as they are
    // while the holder keeps them, whatever the reading does meanwhile.
    std::shared_ptr<const std::vector<juce::File>> entries() const;
    // How many entries the reading has found so far: at least as many as
    // entries() holds, all of them once the folder is read.
    size_t countReadSoFar() const { return readSoFar; }

    // The listing's order of two file names: compareNatural (ignoring case)
    // first; names it holds equal by compareNatural with case, then by code
    // points, so that the order never depends on the order of reading.
    static bool comesBefore(const juce::String& a, const juce::String& b);

private:
    struct Entry {
        juce::String name;
        juce::File file;
    };

    int useTimeSlice() override;
    // Ends a reading in progress; on return the thread no longer reads.
    void stopReading();
    bool stopRequested() const;
    // Sorts the entries read since the last time, merges them into the
    // sorted ones and shows these; false when stopped meanwhile.
    bool sortInAndShow();
    void show(const std::vector<Entry>& entries);

    const juce::FileFilter& filter;
    juce::TimeSliceThread& thread;
    juce::File folder;

    // The reading's own state: the thread's while it reads, the message
    // thread's while it does not (the thread's callback lock hands it over).
    std::unique_ptr<FolderFileReader> reader;
    std::vector<Entry> sorted;
    std::vector<Entry> found;
    juce::uint32 shownAtMs = 0;

    std::atomic<bool> stopping{false};
    std::atomic<bool> reading{false};
    std::atomic<size_t> readSoFar{0};

    // The entries shown to the message thread; the lock is held only to
    // swap or copy the pointer.
    mutable std::mutex shownLock;
    std::shared_ptr<const std::vector<juce::File>> shown;

    JUCE_DECLARE_NON_COPYABLE(FolderListing)
};
