// The editor's folder listing: the framework list's entries in its order,
// read again when asked, the sorted entries read so far while a folder is
// read, and a reading that ends with its thread or the listing, also in
// the middle of a sort.

#include "editor/menus/FolderListing.h"
#include "tests/editor/menus/HoldingFilter.h"
#include "tests/editor/menus/ListingFolder.h"
#include "tests/editor/menus/MenuTestKit.h"

#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using kqvtest::HoldingFilter;

class FolderListingTest : public testing::Test {
protected:
    FolderListingTest() { thread.startThread(); }
    ~FolderListingTest() override { thread.stopThread(-1); }

    static void waitUntilRead(const FolderListing& listing)
    {
        for (int i = 0; i < 4000 && listing.isStillLoading(); ++i)
            juce::Thread::sleep(5);
        ASSERT_FALSE(listing.isStillLoading());
    }

    // A listing reading `folder` through `filter`, once the filter holds the
    // reading.
    std::unique_ptr<FolderListing> heldReading(HoldingFilter& filter, const juce::File& folder)
    {
        auto listing = std::make_unique<FolderListing>(filter, thread);
        listing->read(folder);
        EXPECT_TRUE(filter.reached.wait(20000));
        return listing;
    }

    // A folder of `count` files "n<i>.wav".
    juce::File numberedFolder(int count) const
    {
        const juce::File folder = temporary.getChildFile("numbered");
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(folder.getChildFile("n" + juce::String(i) + ".wav").create().wasOk());
        return folder;
    }

    testing_support::ScopedDataFolder data;
    const juce::File temporary = data.folder;
    juce::TimeSliceThread thread{"test listing"};
};

// Each wildcard the editor lists with, over some thousand names, hidden
// files, subfolders, links and a FIFO; then the folder changed and read
// again, and folders that list nothing.
TEST_F(FolderListingTest, HoldsTheFrameworkListsEntriesInItsOrder)
{
    const juce::File folder = temporary.getChildFile("many");
    ASSERT_TRUE(kqvtest::fillListingFolder(folder, 2600));
    for (const char* wildcards : {"*.wav;*.aif", "*.skn", "*.kqv", "*.pat"}) {
        SCOPED_TRACE(wildcards);
        juce::WildcardFileFilter filter(wildcards, "*", "test");
        FolderListing listing(filter, thread);
        listing.read(folder);
        EXPECT_EQ(listing.getDirectory(), folder);
        waitUntilRead(listing);
        kqvtest::expectFrameworksOrder(listing.files(), kqvtest::scannedFiles(folder, wildcards));

        // One entry gone, one added: read again, the listing follows.
        const juce::File gone = listing.files().front();
        const juce::String extension = juce::String(wildcards).fromFirstOccurrenceOf("*", false, false);
        const juce::File added = folder.getChildFile("added 5" + extension.upToFirstOccurrenceOf(";", false, false));
        ASSERT_TRUE(gone.deleteFile());
        ASSERT_TRUE(added.create().wasOk());
        listing.refresh();
        waitUntilRead(listing);
        const std::vector<juce::File> again = listing.files();
        EXPECT_EQ(std::count(again.begin(), again.end(), gone), 0);
        EXPECT_EQ(std::count(again.begin(), again.end(), added), 1);
        kqvtest::expectFrameworksOrder(again, kqvtest::scannedFiles(folder, wildcards));
        ASSERT_TRUE(gone.create().wasOk());
        ASSERT_TRUE(added.deleteFile());

        for (const juce::File& nothing :
             {juce::File(), folder.getChildFile("missing"), folder.getChildFile("kick 0.wav")}) {
            listing.read(nothing);
            EXPECT_FALSE(listing.isStillLoading());
            EXPECT_TRUE(listing.files().empty());
        }
    }
}

// Names compareNatural holds equal come in one order, whichever was made
// first.
TEST_F(FolderListingTest, NamesEqualButForCaseInAFixedOrder)
{
    EXPECT_TRUE(FolderListing::comesBefore("Kick 2.wav", "kick 2.wav"));
    EXPECT_FALSE(FolderListing::comesBefore("kick 2.wav", "Kick 2.wav"));
    EXPECT_TRUE(FolderListing::comesBefore("a  b.wav", "a b.wav"));
    EXPECT_TRUE(FolderListing::comesBefore("kick 2.wav", "Kick 10.wav"));
    EXPECT_FALSE(FolderListing::comesBefore("kick 2.wav", "kick 2.wav"));
}

// A menu reading the entries while the folder is read gets at once the
// sorted entries read so far, at least half of them; the whole folder once
// the reading is done.
TEST_F(FolderListingTest, WhileReadingShowsTheSortedEntriesReadSoFar)
{
    const juce::File folder = numberedFolder(1500);
    HoldingFilter filter(1200);
    const auto listing = heldReading(filter, folder);
    EXPECT_TRUE(listing->isStillLoading());
    const std::vector<juce::File> soFar = listing->files();
    EXPECT_GE(soFar.size() * 2, size_t(filter.hold - 1));
    EXPECT_LT(soFar.size(), size_t(filter.hold));
    EXPECT_EQ(listing->countReadSoFar(), size_t(filter.hold - 1));
    for (size_t i = 1; i < soFar.size(); ++i)
        ASSERT_TRUE(FolderListing::comesBefore(soFar[i - 1].getFileName(), soFar[i].getFileName())) << i;
    for (const juce::File& f : soFar)
        ASSERT_EQ(f.getParentDirectory(), folder);

    filter.released = true;
    waitUntilRead(*listing);
    kqvtest::expectFrameworksOrder(listing->files(), kqvtest::scannedFiles(folder, "*"));
    EXPECT_EQ(listing->countReadSoFar(), size_t(1500));
}

// The editor tells its scanner threads to stop when it closes: a reading
// ends at the next entry, or within the sort that follows it, showing
// nothing more. Reading another folder, or destroying the listing, in the
// middle of a reading ends it too.
TEST_F(FolderListingTest, AReadingEndsWithItsThreadOrTheListing)
{
    const juce::File folder = numberedFolder(3000);
    // Stopped at entry 100 (a next entry follows), and at the last entry,
    // which the sort of the entries read since the last doubling follows
    // at once (952 entries: two runs and a merge).
    for (const int hold : {100, 3000}) {
        SCOPED_TRACE(hold);
        HoldingFilter filter(hold);
        const auto listing = heldReading(filter, folder);
        thread.stopThread(-1);
        EXPECT_EQ(filter.calls.load(), filter.hold);
        EXPECT_LT(listing->files().size(), size_t(filter.hold));
        thread.startThread();
    }

    juce::WildcardFileFilter all("*", "*", "all");
    const juce::File other = temporary.getChildFile("other");
    ASSERT_TRUE(other.getChildFile("only.wav").create().wasOk());
    FolderListing listing(all, thread);
    listing.read(folder);
    listing.read(other);
    waitUntilRead(listing);
    EXPECT_EQ(listing.files(), std::vector<juce::File>{other.getChildFile("only.wav")});
    for (int round = 0; round < 20; ++round) {
        auto reading = std::make_unique<FolderListing>(all, thread);
        reading->read(folder);
        juce::Thread::sleep(round % 4);
        reading.reset();
    }
}

} // namespace
