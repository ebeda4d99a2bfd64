// A folder listing's reading thread beside the message thread, as the
// editor has them: the message thread reads the folder again, or another
// one, in the middle of a reading, and reads the entries meanwhile as menus
// opened one after another would; listings are destroyed in the middle of
// a reading. Under ThreadSanitizer (the concurrency build) any race fails
// the run; everywhere the listing ends with the whole last folder, sorted.

#include "editor/menus/FolderListing.h"
#include "editor/menus/MenuFileList.h"
#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

juce::File numberedFolder(const juce::File& folder, int count)
{
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(folder.getChildFile("hit " + juce::String(i) + ".wav").create().wasOk());
    return folder;
}

TEST(FolderListingConcurrency, ReadAgainInTheMiddleOfReadingsWhileMenusReadTheEntries)
{
    testing_support::ScopedDataFolder data;
    const juce::File many = numberedFolder(data.folder.getChildFile("many"), 3000);
    const juce::File fewer = numberedFolder(data.folder.getChildFile("fewer"), 1200);
    juce::WildcardFileFilter filter("*.wav", "*", "samples");
    juce::TimeSliceThread thread("test listing");
    thread.startThread();
    std::mt19937 random(49);
    {
        FolderListing listing(filter, thread);
        for (int round = 0; round < 60; ++round) {
            if (round % 3 == 2)
                listing.refresh();
            else
                listing.read(round % 2 == 0 ? many : fewer);
            // Menus opened for a few milliseconds of the reading.
            const auto end = Clock::now() + std::chrono::microseconds(random() % 8000);
            while (Clock::now() < end) {
                const kqv::MenuFileList shown = kqv::menuFileList(listing);
                ASSERT_LE(shown.files.size(), kqv::kMaxMenuFiles);
            }
        }
        listing.read(many);
        for (int i = 0; i < 20000 && listing.isStillLoading(); ++i)
            juce::Thread::sleep(1);
        ASSERT_FALSE(listing.isStillLoading());
        const std::vector<juce::File> files = listing.files();
        ASSERT_EQ(files.size(), 3000u);
        for (size_t i = 0; i < files.size(); ++i) {
            ASSERT_EQ(files[i].getParentDirectory(), many) << i;
            if (i > 0) {
                ASSERT_TRUE(FolderListing::comesBefore(files[i - 1].getFileName(), files[i].getFileName())) << i;
            }
        }
        EXPECT_EQ(listing.countReadSoFar(), 3000u);
    }
    for (int round = 0; round < 20; ++round) {
        auto listing = std::make_unique<FolderListing>(filter, thread);
        listing->read(many);
        juce::Thread::sleep(round % 5);
        listing.reset();
    }
    thread.stopThread(-1);
}

} // namespace
