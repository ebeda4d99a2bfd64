// Folders that cannot be locked (some network shares), or whose lock
// another process holds: there nothing of another save is renamed or
// removed, however long it seems to have stood, a load beside a running
// save reads one whole set or fails, and a save places its files only by a
// step that cannot replace a file another program wrote meanwhile
// (renameat2's RENAME_NOREPLACE, else a hard link), never by a look and
// then a rename.

#include "support/FileSetFixture.h"
#include "support/ScriptedSteps.h"
#include "support/TempFolder.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/Folder.h"
#include "util/filesafety/FolderLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace kqvtest;

// A save that pauses at each step in turn (a suspended laptop, a stalled
// share, a host stopped in a debugger while it holds the folder's lock)
// while another program loads the set, then goes on, and in half the runs
// fails at that step: whatever happens, the load read one whole set within
// the lock's brief wait and changed nothing, and the save leaves the old
// set or the new one, never losing a file. Where the paused save holds the
// lock, another save fails meanwhile, naming the folder.
TEST(UnlockedFolder, ASavePausedAtAnyStepLosesNothingToALoadBesideIt)
{
    TempFolder probe;
    const SaveSteps steps = stepsOfAPatchSave(probe.path());
    for (const bool lockHeld : {false, true}) {
        std::unique_ptr<NoLock> noLock = lockHeld ? nullptr : std::make_unique<NoLock>();
        for (int pause = 1; pause < steps.count; ++pause)
            for (const bool failing : {false, true}) {
                SCOPED_TRACE("paused at step " + std::to_string(pause) + (failing ? ", failing after" : "")
                             + (lockHeld ? ", holding the lock" : ", no lock"));
                TempFolder folder;
                const PatchSet set(folder.path());
                bool saved = false;
                {
                    PausedProcess saving(pause, [&] { return kqv::replaceFiles(set.newSet()); }, failing ? pause : 0);
                    ASSERT_TRUE(saving.waitUntilPaused());
                    const auto during = snapshot(folder.path());
                    std::map<std::string, std::string> read;
                    const auto start = std::chrono::steady_clock::now();
                    EXPECT_TRUE(loadSet(set.paths(), &read));
                    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
                    EXPECT_TRUE(read == set.oldFiles() || read == set.newFiles()) << "a mix was read";
                    if (lockHeld)
                        expectASaveToFindTheFolderBusy(set);
                    EXPECT_EQ(snapshot(folder.path()), during) << "the load changed the save's files";
                    saving.resume();
                    saved = saving.finished() == 0;
                }
                EXPECT_EQ(withoutLeftovers(snapshot(folder.path())), saved ? set.newFiles() : set.oldFiles());
                std::map<std::string, std::string> read;
                EXPECT_TRUE(loadSet(set.paths(), &read));
                EXPECT_EQ(read, saved ? set.newFiles() : set.oldFiles());
            }
    }
}

// A save whose journal someone else removed meanwhile changes nothing more
// when it fails: the files it placed stay, and it says so.
TEST(UnlockedFolder, ASaveWhoseJournalIsGoneTakesNothingBack)
{
    TempFolder probe;
    const SaveSteps steps = stepsOfAPatchSave(probe.path());
    const NoLock noLock;
    TempFolder folder;
    const PatchSet set(folder.path());
    // Paused after it placed its first file, failing at the next placing.
    const int pause = steps.commit + 2;
    std::map<std::string, std::string> placed;
    {
        PausedProcess saving(pause, [&] {
            kqv::forgetFileAtFault();
            const bool done = kqv::replaceFiles(set.newSet());
            const auto notes = kqv::fileNotes();
            return !done && notes.size() == 1
                   && notes[0] == "the save's journal is gone, so nothing was taken back: Groove.pcf stands as this save wrote it";
        }, pause);
        ASSERT_TRUE(saving.waitUntilPaused());
        for (const std::string& name : leftoversIn(folder.path()))
            if (name.back() == 'j')
                std::filesystem::rename(folder.file(name), folder.file("journal, moved away"));
        placed = snapshot(folder.path());
        saving.resume();
        EXPECT_EQ(saving.finished(), 0) << "the save did not fail as told, or said something else";
    }
    EXPECT_EQ(contentOf(set.path("Groove.pcf")), "new Groove.pcf\n");
    EXPECT_EQ(snapshot(folder.path()), placed);
}

// A save and a load of one set, over and over, in two processes beside
// each other without a lock: every load reads one whole set or fails
// saying a save kept changing it; never a mix.
TEST(UnlockedFolder, LoadsBesideSavesNeverReadAMix)
{
    const NoLock noLock;
    TempFolder folder;
    const PatchSet set(folder.path());
    ASSERT_TRUE(kqv::replaceFiles(set.newSet("save 0")));
    BackgroundProcess saving([&] {
        for (int n = 1; n <= 300; ++n)
            if (!kqv::replaceFiles(set.newSet("save " + std::to_string(n))))
                return false;
        return true;
    });
    int loads = 0, whole = 0;
    for (bool running = true; running; ++loads) {
        running = saving.stillRunningAfter(0);
        std::map<std::string, std::string> read;
        if (!loadSet(set.paths(), &read)) {
            EXPECT_EQ(errno, EWOULDBLOCK);
            continue;
        }
        const std::string tag = read["Groove.kqv"].substr(0, read["Groove.kqv"].find(" Groove"));
        EXPECT_EQ(read, set.newFiles(tag)) << "a mix was read, load " << loads;
        ++whole;
    }
    EXPECT_EQ(saving.finished(), 0);
    EXPECT_GT(whole, loads / 2) << whole << " of " << loads;
    EXPECT_TRUE(leftoversIn(folder.path()).empty());
}

// On a file system without RENAME_NOREPLACE a save without the lock
// places its files by hard links, which fail when another program wrote
// the name just before: that file stays theirs. Without hard links too, a
// set is refused there before anything changes; a single file, which
// replaces its target by design, is still saved; with the lock, a look and
// a rename place the set.
TEST(UnlockedFolder, WithoutRenameNoReplaceNothingIsPlacedOverAnotherProgramsFile)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    {
        const NoLock noLock;
        const NoReplaceRename linkOnly(kqv::NoReplaceRename::linkOnly);
        const ScriptedSteps scripted;
        ScriptedSteps::failIf = [&](kqv::FileStep step, const std::string& name, const std::string& to) {
            if (step == kqv::FileStep::rename && to == "Groove.kqv" && name.find(".n") != std::string::npos)
                put(set.path("Groove.kqv"), "theirs\n");
            return 0;
        };
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, EEXIST);
    }
    // The old pattern stays aside, named, beside their file.
    auto expected = set.oldFiles();
    expected["Groove.kqv"] = "theirs\n";
    EXPECT_EQ(withoutLeftovers(snapshot(folder.path())), expected);
    for (const std::string& name : leftoversIn(folder.path()))
        std::filesystem::remove(folder.file(name));
    put(set.path("Groove.kqv"), "old pattern\n");
    {
        const NoLock noLock;
        const NoReplaceRename none(kqv::NoReplaceRename::none);
        kqv::forgetFileAtFault();
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, ENOTSUP);
        EXPECT_EQ(snapshot(folder.path()), set.oldFiles());
        EXPECT_TRUE(kqv::replaceFile(set.path("Groove.kqv").c_str(), "alone\n"));
        EXPECT_EQ(contentOf(set.path("Groove.kqv")), "alone\n");
    }
    {
        const NoReplaceRename none(kqv::NoReplaceRename::none);
        EXPECT_TRUE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(snapshot(folder.path()), set.newFiles());
    }
    {
        const NoLock noLock;
        const NoReplaceRename linkOnly(kqv::NoReplaceRename::linkOnly);
        EXPECT_TRUE(kqv::replaceFiles(set.newSet("linked")));
        EXPECT_EQ(snapshot(folder.path()), set.newFiles("linked"));
    }
}

} // namespace
