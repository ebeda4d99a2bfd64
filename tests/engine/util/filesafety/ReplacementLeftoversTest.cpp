// What loads make of the leftovers of saves, which nobody trusts: leftovers
// are only ever moved onto names that are missing, per save and never per
// file, and only leftovers are removed, so leftovers copied into another
// folder, or forged, change no file there; a save whose leftovers would
// fill a name that is taken is kept whole and its set is not read; a
// journal that does not read whole is left alone, one that cannot be read
// at all fails the load; nothing but journals is read to decide. Where a
// load may not change the folder (no permission, no lock), it reads the
// whole set that recovery will give and leaves the folder as it was;
// another spelling of a name stands for it only where the folder finds
// both as one.

#include "support/FileSetFixture.h"
#include "support/ScriptedSteps.h"
#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/ReplacementLeftovers.h"
#include "util/filesafety/SettledFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kqvtest;

SaveSteps stepsOfAPatchSave()
{
    TempFolder folder;
    return kqvtest::stepsOfAPatchSave(folder.path());
}

bool noteNames(const std::string& name)
{
    for (const std::string& note : kqv::fileNotes())
        if (note.find(name) != std::string::npos)
            return true;
    return false;
}

// A save of a patch killed at any step leaves leftovers that someone copies
// into another folder: one that holds the very files that save was writing
// (they are easy to guess: a factory patch, a default pattern), one that
// holds part of them (the kit of that name, a pattern saved alone), an
// empty one. A load there changes none of its files: leftovers fill a set
// only where it comes out whole; where they cannot, the load fails naming
// them instead of reading the folder's files with some of the save's.
TEST(ReplacementLeftovers, LeftoversCopiedIntoAnotherFolderFillOnlyAWholeSet)
{
    enum class Holding { wholeSet, kit, pattern, nothing };
    for (const bool oldCompanions : {false, true}) {
        TempFolder probe;
        const SaveSteps steps = kqvtest::stepsOfAPatchSave(probe.path(), oldCompanions);
        for (const Holding holding : {Holding::wholeSet, Holding::kit, Holding::pattern, Holding::nothing})
            for (int dying = 1; dying <= steps.count; ++dying) {
                SCOPED_TRACE("died at step " + std::to_string(dying) + ", copied beside " + std::to_string(int(holding))
                             + (oldCompanions ? ", four old files" : ""));
                TempFolder root;
                fs::create_directories(root.file("A"));
                fs::create_directories(root.file("B"));
                const PatchSet original(root.file("A")), copy(root.file("B"), false);
                auto old = original.oldFiles();
                if (oldCompanions)
                    old = original.putOldCompanions();
                ASSERT_TRUE(runUntilStep(dying, [&] { kqv::replaceFiles(original.newSet()); }));
                const auto expected = dying > steps.commit ? original.newFiles() : old;
                std::map<std::string, std::string> own;
                if (holding == Holding::wholeSet)
                    own = copy.newFiles("own");
                else if (holding == Holding::kit)
                    own = {{"Groove.pcm", "own kit\n"}, {"Groove.kqvp", "own parameters\n"}};
                else if (holding == Holding::pattern)
                    own = {{"Groove.kqv", "own pattern\n"}};
                for (const auto& [name, text] : own)
                    put(copy.path(name), text);
                for (const std::string& name : leftoversIn(original.folder))
                    fs::copy_file(original.path(name), copy.path(name));
                const auto before = snapshot(copy.folder);

                kqv::forgetFileAtFault();
                std::map<std::string, std::string> read;
                const bool loaded = loadSet(copy.paths(), &read);
                const auto after = withoutLeftovers(snapshot(copy.folder));
                if (holding == Holding::nothing) {
                    EXPECT_TRUE(after.empty() || after == expected) << "a part of a set was made";
                } else {
                    EXPECT_EQ(after, own);
                }
                if (loaded) {
                    EXPECT_EQ(read, after);
                } else {
                    EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
                    EXPECT_EQ(snapshot(copy.folder), before);
                }
                // Each save whose files stay is named by them (".kqv~<digits>.").
                for (const std::string& left : leftoversIn(copy.folder))
                    EXPECT_TRUE(noteNames(left.substr(0, left.rfind('.') + 1))) << left << " is not named";
            }
    }
}

// A save killed after its commit, before it placed a file; the user then
// puts the pattern back from a backup. Its leftovers would fill the other
// names, but one of its names is taken: none of them moves, and the set is
// not loaded, named, until someone settles them by hand; never the
// restored pattern with the save's new companions.
TEST(ReplacementLeftovers, ASaveWhoseNameIsTakenIsKeptWholeAndItsSetIsNotLoaded)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (const bool lockHeld : {true, false}) {
        SCOPED_TRACE(lockHeld ? "locked" : "no lock");
        const KilledSave killed(steps.commit + 1, steps);
        ASSERT_TRUE(killed.died);
        put(killed.set.path("Groove.kqv"), "from the backup\n");
        const auto before = snapshot(killed.folder.path());
        const auto kept = leftoversIn(killed.folder.path());
        kqv::FolderLock::setUnavailableForTests(!lockHeld);
        for (int load = 0; load < 2; ++load) {
            kqv::forgetFileAtFault();
            EXPECT_FALSE(loadSet(killed.set.paths()));
            EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
            EXPECT_EQ(kqv::fileAtFault(), killed.set.path("Groove.kqv"));
            ASSERT_FALSE(kqv::fileNotes().empty());
            EXPECT_EQ(kqv::fileNotes().front().rfind("Groove.kqv is taken, so an interrupted save's files stay: .kqv~", 0), 0u)
                << kqv::fileNotes().front();
            EXPECT_EQ(snapshot(killed.folder.path()), before);
        }
        // A save of the set still goes through, and says what stays.
        kqv::forgetFileAtFault();
        EXPECT_TRUE(kqv::replaceFiles(killed.set.newSet("newer")));
        EXPECT_TRUE(noteNames("Groove.kqv is taken"));
        kqv::FolderLock::setUnavailableForTests(false);
        EXPECT_EQ(withoutLeftovers(snapshot(killed.folder.path())), killed.set.newFiles("newer"));
        EXPECT_EQ(leftoversIn(killed.folder.path()), kept);
    }
}

// Journals nobody's save wrote, as a downloaded or unpacked folder may carry
// them: one for a file whose bytes anyone can guess, a thousand of them,
// names outside the folder, garbage, one naming FIFOs and huge files. No
// file they name is changed, opened or read; what cannot be settled stays
// and is named.
TEST(ReplacementLeftovers, ForgedJournalsChangeNoFileAndReadNone)
{
    TempFolder root;
    const std::string folder = root.file("patches");
    fs::create_directories(folder);
    const std::string thesis = root.file("thesis.txt"), notes = folder + "/notes.txt";
    put(thesis, "my thesis\n");
    put(notes, "0\n");
    const auto forge = [&](const std::string& id, char kind, const std::vector<kqv::JournalEntry>& entries) {
        put(folder + "/" + kqv::leftoverName(id, kind), kqv::journalText(id, entries));
    };
    const auto hex = [](int n) {
        char text[17];
        std::snprintf(text, sizeof text, "%016x", n);
        return std::string(text);
    };
    // A committed journal, with a new file, for a small file anyone can
    // guess; a thousand of them.
    for (int n = 1; n <= 1000; ++n) {
        forge(hex(n), 'j', {{"notes.txt", true}});
        put(folder + "/" + kqv::leftoverName(hex(n), 'n', 0), "evil\n");
    }
    // A prepared one that would put an old copy back over it.
    forge(hex(2000), 't', {{"notes.txt", true}});
    put(folder + "/" + kqv::leftoverName(hex(2000), 'o', 0), "evil\n");
    // Names that leave the folder, a journal naming itself, garbage.
    put(folder + "/" + kqv::leftoverName(hex(2001), 'j'), std::string("kqv-set 3\0", 10) + "../thesis.txt");
    forge(hex(2002), 't', {{kqv::leftoverName(hex(2002), 't'), false}});
    put(folder + "/" + kqv::leftoverName(hex(2003), 'o', 0), "evil\n");
    put(folder + "/" + kqv::leftoverName(hex(2004), 'j'), std::string(100, '\xff'));
    // FIFOs and 256 MiB files as the targets of a committed journal.
    std::vector<std::unique_ptr<WatchedFifo>> fifos;
    std::vector<kqv::JournalEntry> named;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "huge" + std::to_string(i);
        if (i % 2 == 0) {
            fifos.push_back(std::make_unique<WatchedFifo>(folder + "/" + name));
        } else {
            put(folder + "/" + name, "x");
            fs::resize_file(folder + "/" + name, std::uintmax_t(256) << 20);
        }
        named.push_back({name, true});
        put(folder + "/" + kqv::leftoverName(hex(3000), 'n', i), "evil\n");
    }
    forge(hex(3000), 'j', named);

    kqv::forgetFileAtFault();
    // The journals that would fill notes.txt are kept, so it is not read.
    EXPECT_FALSE(loadSet({folder + "/Groove.kqv", folder + "/notes.txt"}));
    EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
    EXPECT_EQ(kqv::fileAtFault(), notes);
    ASSERT_TRUE(loadSet({folder + "/Groove.kqv", folder + "/thesis.kqvp"}));
    ASSERT_TRUE(kqv::replaceFiles({{folder + "/Groove.kqv", "pattern\n"}, {folder + "/Groove.pcf", "auto\n"}}));

    EXPECT_EQ(contentOf(thesis), "my thesis\n");
    EXPECT_EQ(contentOf(notes), "0\n");
    for (const auto& fifo : fifos) {
        EXPECT_FALSE(fifo->openedByAReader());
        EXPECT_FALSE(fifo->writtenTo());
    }
    for (int i = 1; i < 16; i += 2)
        EXPECT_EQ(fs::file_size(folder + "/huge" + std::to_string(i)), std::uintmax_t(256) << 20);
    EXPECT_FALSE(kqv::fileNotes().empty());
}

// Entries of `count` different names.
std::vector<kqv::JournalEntry> namedEntries(int count)
{
    std::vector<kqv::JournalEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"a" + std::to_string(i), true});
    return entries;
}

// Journals are read only whole, of their own digits, with plain names.
TEST(ReplacementLeftovers, AJournalIsReadOnlyWhole)
{
    const std::string id = "0123456789abcdef";
    const std::vector<kqv::JournalEntry> entries = {{"Groove.kqv", true}, {"Groove.pcf", false}};
    const std::string text = kqv::journalText(id, entries);
    std::vector<kqv::JournalEntry> read;
    ASSERT_TRUE(kqv::parseJournal(text, id, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Groove.kqv");
    EXPECT_TRUE(read[0].hadOldFile);
    EXPECT_FALSE(read[1].hadOldFile);

    std::string flipped = text;
    flipped[flipped.find("Groove.pcf")] = 'g';
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"other digits", kqv::journalText("fedcba9876543210", entries)},
        {"cut short", text.substr(0, text.size() - 3)},
        {"a byte changed", flipped},
        {"no entry", kqv::journalText(id, {})},
        {"a separator", kqv::journalText(id, {{"a/b", true}})},
        {"a leftover's name", kqv::journalText(id, {{".kqv~x", true}})},
        {"one name twice", kqv::journalText(id, {{"a", true}, {"a", false}})},
        {"too many", kqv::journalText(id, namedEntries(17))},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(kqv::parseJournal(r.text, id, read)) << r.what;
    EXPECT_TRUE(kqv::parseJournal(kqv::journalText(id, namedEntries(16)), id, read)) << "as many as a set has";
    EXPECT_EQ(read.size(), 16u);
}

// A save killed at any step, then a load by someone who may not write the
// folder (another user, a read-only volume): the load reads the whole set
// that recovery will give, old before the save's commit and new after it,
// and leaves the folder as it was; never a mix, never a file missing that
// exists aside.
TEST(ReplacementLeftovers, ALoadThatMayNotWriteTheFolderReadsTheWholeSet)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (int dying = 1; dying <= steps.count; ++dying) {
        SCOPED_TRACE(dying);
        const KilledSave killed(dying, steps);
        ASSERT_TRUE(killed.died);
        std::map<std::string, std::string> read;
        {
            const ScriptedSteps scripted;
            ScriptedSteps::failIf = [](kqv::FileStep step, const std::string&, const std::string&) {
                return step == kqv::FileStep::sync ? 0 : EACCES;
            };
            ASSERT_TRUE(loadSet(killed.set.paths(), &read));
        }
        EXPECT_EQ(read, killed.expected);
        EXPECT_EQ(snapshot(killed.folder.path()), killed.before);

        if (geteuid() == 0 && (dying == steps.commit || dying == steps.commit + 1)) {
            fs::permissions(killed.folder.path(), fs::perms::owner_all | fs::perms::group_read
                                                      | fs::perms::group_exec | fs::perms::others_read
                                                      | fs::perms::others_exec);
            for (const std::string& name : namesIn(killed.folder.path()))
                fs::permissions(killed.folder.file(name), fs::perms::owner_read | fs::perms::owner_write
                                                              | fs::perms::group_read | fs::perms::others_read);
            const LoadElsewhere byNobody = loadInAChild(killed.set.paths());
            EXPECT_TRUE(byNobody.loaded);
            EXPECT_EQ(byNobody.read, killed.expected);
            EXPECT_EQ(snapshot(killed.folder.path()), killed.before);
        }
    }
}

// Where the folder cannot be locked, a load reads the whole set that
// recovery will give and changes nothing, however long the leftovers have
// stood: a save that seems to have died there may still be running. Once
// the folder can be locked, the next load settles them.
TEST(ReplacementLeftovers, WithoutALockALoadReadsTheWholeSetAndSettlesNothing)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (int dying = 1; dying <= steps.count; ++dying) {
        SCOPED_TRACE(dying);
        const KilledSave killed(dying, steps);
        ASSERT_TRUE(killed.died);
        const auto before = snapshot(killed.folder.path());
        kqv::FolderLock::setUnavailableForTests(true);
        std::map<std::string, std::string> read;
        EXPECT_TRUE(loadSet(killed.set.paths(), &read));
        EXPECT_TRUE(kqv::replaceFile(killed.folder.file("other.txt").c_str(), "other\n"));
        kqv::FolderLock::setUnavailableForTests(false);
        EXPECT_EQ(read, killed.expected);
        auto withOther = before;
        withOther["other.txt"] = "other\n";
        EXPECT_EQ(snapshot(killed.folder.path()), withOther);

        EXPECT_TRUE(loadSet(killed.set.paths(), &read));
        EXPECT_EQ(read, killed.expected);
        auto settled = killed.expected;
        settled["other.txt"] = "other\n";
        EXPECT_EQ(snapshot(killed.folder.path()), settled);
    }
}

// Two patches in one folder whose names differ only by case, as a folder
// that tells case apart keeps them: after a killed save of "Beat", a load
// of "beat" that cannot settle (another user, no lock) reads beat's own
// files, never Beat's leftovers.
TEST(ReplacementLeftovers, AnotherSpellingStandsForANameOnlyWhereTheFolderFindsBothAsOne)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (const int dying : {steps.commit, steps.commit + 1}) {
        SCOPED_TRACE(dying);
        TempFolder folder;
        const PatchSet upper(folder.path());
        PatchSet lower(folder.path(), false);
        for (std::string& name : lower.names)
            name[0] = 'g';
        for (const auto& [name, text] : lower.newFiles("beat's own"))
            put(lower.path(name), text);
        ASSERT_TRUE(runUntilStep(dying, [&] { kqv::replaceFiles(upper.newSet()); }));
        const auto before = snapshot(folder.path());

        kqv::FolderLock::setUnavailableForTests(true);
        std::map<std::string, std::string> read;
        EXPECT_TRUE(loadSet(lower.paths(), &read));
        kqv::FolderLock::setUnavailableForTests(false);
        EXPECT_EQ(read, lower.newFiles("beat's own"));
        const LoadElsewhere byNobody = loadInAChild(lower.paths());
        if (byNobody.ran) {
            EXPECT_TRUE(byNobody.loaded);
            EXPECT_EQ(byNobody.read, lower.newFiles("beat's own"));
        }
        EXPECT_EQ(snapshot(folder.path()), before);
    }
}

// Where a load cannot see what an interrupted save left (a folder that may
// be searched but not listed, a journal it may not read) it fails, naming
// the folder or the journal and why, instead of reading the files as they
// stand.
TEST(ReplacementLeftovers, ALoadThatCannotSeeTheLeftoversFailsNamingWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's load needs root";
    const SaveSteps steps = stepsOfAPatchSave();
    const KilledSave killed(steps.commit + 1, steps);
    ASSERT_TRUE(killed.died);
    for (const std::string& name : namesIn(killed.folder.path()))
        fs::permissions(killed.folder.file(name), fs::perms::owner_read | fs::perms::owner_write
                                                      | fs::perms::group_read | fs::perms::others_read);

    fs::permissions(killed.folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    LoadElsewhere byNobody = loadInAChild(killed.set.paths());
    ASSERT_TRUE(byNobody.ran);
    EXPECT_FALSE(byNobody.loaded);
    EXPECT_EQ(byNobody.error, EACCES);
    EXPECT_EQ(byNobody.fault, killed.folder.path());

    fs::permissions(killed.folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                              | fs::perms::others_read | fs::perms::others_exec);
    std::string journal;
    for (const std::string& name : leftoversIn(killed.folder.path()))
        if (name.back() == 'j')
            journal = name;
    ASSERT_FALSE(journal.empty());
    fs::permissions(killed.folder.file(journal), fs::perms::owner_read | fs::perms::owner_write);
    byNobody = loadInAChild(killed.set.paths());
    EXPECT_FALSE(byNobody.loaded);
    EXPECT_EQ(byNobody.error, EACCES);
    EXPECT_EQ(byNobody.fault, killed.folder.file(journal));
    EXPECT_EQ(snapshot(killed.folder.path()), killed.before);
}

// A save under a umask that lets nobody else read new files, of a set that
// others may read: its journal is as readable as the set, so another user's
// load after a crash reads the whole set recovery gives.
TEST(ReplacementLeftovers, AJournalIsAsReadableAsTheSetsFiles)
{
    TempFolder probe;
    const SaveSteps steps = kqvtest::stepsOfAPatchSave(probe.path(), true);
    for (const int dying : {steps.commit, steps.commit + 1, steps.syncAfterPlacing - 1}) {
        SCOPED_TRACE(dying);
        TempFolder folder;
        const PatchSet set(folder.path());
        const auto old = set.putOldCompanions();
        const mode_t before = ::umask(077);
        const bool died = runUntilStep(dying, [&] { kqv::replaceFiles(set.newSet()); });
        ::umask(before);
        ASSERT_TRUE(died);
        for (const std::string& name : leftoversIn(folder.path())) {
            if (name.back() == 'j' || name.back() == 't') {
                EXPECT_EQ(fs::status(folder.file(name)).permissions() & fs::perms::others_read, fs::perms::others_read);
            }
        }
        const LoadElsewhere byNobody = loadInAChild(set.paths());
        if (byNobody.ran) {
            EXPECT_TRUE(byNobody.loaded) << byNobody.error << " " << byNobody.fault;
            EXPECT_EQ(byNobody.read, dying > steps.commit ? set.newFiles() : old);
        }
    }
}

} // namespace
