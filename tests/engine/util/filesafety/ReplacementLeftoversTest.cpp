// What loads make of the leftovers of saves, which nobody trusts: leftovers
// are only ever moved onto names that are missing, per save and never per
// file, and only when every file of the save's set is, byte for byte, what
// that save left; only leftovers are removed. So leftovers copied into
// another folder, or forged, change no file there; a save whose set is not
// as it left it (a name taken, a file put back from a backup, a byte
// changed) is kept whole and its set is not read; a journal that fits no
// state keeps the names it lists from loading; a journal that does not
// read whole is left alone, one that cannot be read at all fails the load.
// Where a load may not change the folder (no permission, no lock), it reads
// the whole set that recovery will give and leaves the folder as it was;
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
#include <sstream>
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

// A save of a set (seed 2) killed at any step leaves leftovers that someone
// copies into another folder, beside any part of another save of that set
// (seed 3: a factory patch, a kit of that name, a pattern saved alone,
// nothing). A load there changes none of the files that stood there: the
// leftovers fill a set only where every name of it is as their save left
// it, and the load reads one save's files or fails naming the leftovers,
// never a mix.
TEST(ReplacementLeftovers, LeftoversCopiedBesideAnotherSavesFilesFillOnlyAWholeSet)
{
    for (const SetShape shape : {SetShape::patch, SetShape::kit})
        for (const bool oldCompanions : {false, true}) {
            TempFolder probe;
            const SaveSteps steps = stepsOfASave(probe.path(), shape, oldCompanions);
            for (int dying = 1; dying <= steps.count; ++dying) {
                const KilledSave killed(dying, steps, shape, oldCompanions);
                ASSERT_TRUE(killed.died);
                const auto another = killed.set.newFiles("another");
                const std::vector<std::string>& names = killed.set.names;
                for (unsigned subset = 0; subset < (1u << names.size()); ++subset) {
                    SCOPED_TRACE(std::string(shapeName(shape)) + (oldCompanions ? " with every old file" : "")
                                 + ", died at step " + std::to_string(dying) + ", copied beside files "
                                 + std::to_string(subset));
                    TempFolder copy;
                    std::map<std::string, std::string> own;
                    for (size_t i = 0; i < names.size(); ++i)
                        if ((subset >> i) & 1u)
                            put(copy.file(names[i]), own[names[i]] = another.at(names[i]));
                    for (const std::string& name : leftoversIn(killed.folder.path()))
                        fs::copy_file(killed.folder.file(name), copy.file(name));
                    const auto before = snapshot(copy.path());

                    kqv::forgetFileAtFault();
                    std::map<std::string, std::string> read;
                    const bool loaded = loadSet(PatchSet(copy.path(), false, shape).paths(), &read);
                    const auto after = withoutLeftovers(snapshot(copy.path()));
                    if (own.empty()) {
                        EXPECT_TRUE(after.empty() || after == killed.expected) << "a part of a set was made";
                    } else {
                        EXPECT_EQ(after, own);
                    }
                    if (loaded) {
                        EXPECT_EQ(read, after);
                    } else {
                        EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
                        EXPECT_EQ(snapshot(copy.path()), before);
                    }
                    // Each save whose files stay is named by them (".kqv~<digits>.").
                    for (const std::string& left : leftoversIn(copy.path()))
                        EXPECT_TRUE(noteNames(left.substr(0, left.rfind('.') + 1))) << left << " is not named";
                }
            }
        }
}

// A save of a set killed at any step that left its journal; then one file
// of its set is not as it left it: a file of the set put back from a backup
// (an older save's bytes), or a leftover or a file of the set with one byte
// changed or cut short by one. Nothing of that save moves and no file it
// set aside goes: the load fails naming its leftovers and the folder stays
// as it was, whether the load may put it right or not.
TEST(ReplacementLeftovers, AFileNotAsTheSaveLeftItKeepsTheWholeSave)
{
    enum class Change { olderSave, byteChanged, cutShort };
    for (const SetShape shape : {SetShape::patch, SetShape::kit}) {
        TempFolder probe;
        const SaveSteps steps = stepsOfASave(probe.path(), shape, true);
        for (int dying = 1; dying <= steps.count; ++dying) {
            const KilledSave killed(dying, steps, shape, true);
            ASSERT_TRUE(killed.died);
            const auto left = leftoversIn(killed.folder.path());
            const auto isJournal = [](const std::string& name) { return name.back() == 'j' || name.back() == 't'; };
            if (std::none_of(left.begin(), left.end(), isJournal))
                continue; // nothing of it is settled by what the files hold
            const auto older = killed.set.newFiles("older");
            for (const std::string& name : namesIn(killed.folder.path()))
                for (const Change change : {Change::olderSave, Change::byteChanged, Change::cutShort}) {
                    const bool leftover = name.rfind(kqv::kTemporaryFileMark, 0) == 0;
                    if (isJournal(name) || (change == Change::olderSave && leftover))
                        continue;
                    SCOPED_TRACE(std::string(shapeName(shape)) + ", died at step " + std::to_string(dying) + ", "
                                 + name + (change == Change::olderSave    ? " put back from a backup"
                                           : change == Change::byteChanged ? " with a byte changed"
                                                                           : " cut short"));
                    TempFolder copy;
                    copyFolder(killed.folder.path(), copy.path());
                    std::string bytes = contentOf(copy.file(name));
                    if (change == Change::olderSave)
                        bytes = older.at(name);
                    else if (change == Change::byteChanged)
                        bytes[bytes.size() / 2] ^= 0x20;
                    else
                        bytes.pop_back();
                    put(copy.file(name), bytes);
                    const auto before = snapshot(copy.path());
                    for (const bool lockHeld : {true, false}) {
                        kqv::FolderLock::setUnavailableForTests(!lockHeld);
                        kqv::forgetFileAtFault();
                        EXPECT_FALSE(loadSet(PatchSet(copy.path(), false, shape).paths()));
                        kqv::FolderLock::setUnavailableForTests(false);
                        EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
                        EXPECT_TRUE(noteNames(", so an interrupted save's files stay: .kqv~"));
                        EXPECT_EQ(snapshot(copy.path()), before);
                    }
                }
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
// file they name is changed, and none is opened or read: a file is read to
// be checked only when it is a regular file of the size a journal records.
// What cannot be settled stays and is named.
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

// A journal in the format of earlier versions ("kqv-set 3"): each target's
// kind and name, closed by an FNV-1a checksum.
std::string earlierJournalText(const std::string& id, const std::vector<kqv::JournalEntry>& entries)
{
    std::string text;
    const auto field = [&text](const std::string& value) { text += value + '\0'; };
    field("kqv-set 3");
    field(id);
    field(std::to_string(entries.size()));
    for (const kqv::JournalEntry& e : entries) {
        field(e.hadOldFile ? "o" : "a");
        field(e.name);
    }
    field("end");
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    field(digits);
    return text;
}

// Journals are read only whole, of their own digits, with plain names, and
// give back every target's records; one of an earlier version is read for
// its names alone.
TEST(ReplacementLeftovers, AJournalIsReadOnlyWhole)
{
    const std::string id = "0123456789abcdef";
    const std::vector<kqv::JournalEntry> entries = {
        {"Groove.kqv", true, kqv::recordedContentOf("new pattern\n"), kqv::recordedContentOf("old pattern\n")},
        {"Groove.pcf", false, kqv::recordedContentOf(std::string(70000, 'a'))}};
    const std::string text = kqv::journalText(id, entries);
    std::vector<kqv::JournalEntry> read;
    ASSERT_TRUE(kqv::parseJournal(text, id, read));
    EXPECT_EQ(read, entries);
    EXPECT_FALSE(kqv::parseJournalWithoutContents(text, id, read));

    std::string flipped = text;
    flipped[flipped.find("Groove.pcf")] = 'g';
    const std::string digest = kqv::hexOf(entries[0].newContent.digest);
    std::string otherDigest = text;
    otherDigest[otherDigest.find(digest)] ^= 1;
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"other digits", kqv::journalText("fedcba9876543210", entries)},
        {"cut short", text.substr(0, text.size() - 3)},
        {"a byte changed", flipped},
        {"a digit of a digest changed", otherDigest},
        {"no entry", kqv::journalText(id, {})},
        {"a separator", kqv::journalText(id, {{"a/b", true}})},
        {"a leftover's name", kqv::journalText(id, {{".kqv~x", true}})},
        {"one name twice", kqv::journalText(id, {{"a", true}, {"a", false}})},
        {"too many", kqv::journalText(id, namedEntries(17))},
        {"an earlier version's", earlierJournalText(id, entries)},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(kqv::parseJournal(r.text, id, read)) << r.what;
    EXPECT_TRUE(kqv::parseJournal(kqv::journalText(id, namedEntries(16)), id, read)) << "as many as a set has";
    EXPECT_EQ(read.size(), 16u);

    ASSERT_TRUE(kqv::parseJournalWithoutContents(earlierJournalText(id, entries), id, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Groove.kqv");
    EXPECT_TRUE(read[0].hadOldFile);
    EXPECT_FALSE(read[1].hadOldFile);
    EXPECT_FALSE(kqv::parseJournalWithoutContents(earlierJournalText(id, {{"../x", true}}), id, read));
}

// Journals that name a set's targets but fit no state of it: one of an
// earlier version, which records no contents (as a crash under an earlier
// version leaves it); a prepared and a committed journal that differ; an old
// file set aside for a target that had none; a leftover that is no regular
// file. Each keeps the names it lists from loading, says why, and changes
// nothing; a FIFO is never opened.
TEST(ReplacementLeftovers, AJournalThatFitsNoStateKeepsItsNamesFromLoading)
{
    const SaveSteps steps = stepsOfAPatchSave();
    enum class Case { earlierVersion, twoJournals, oldFileOfNone, fifo };
    for (const Case c : {Case::earlierVersion, Case::twoJournals, Case::oldFileOfNone, Case::fifo}) {
        SCOPED_TRACE(int(c));
        // Committed, nothing placed yet: the journal, the new files and
        // the old pattern and parameters set aside.
        const KilledSave killed(steps.commit + 1, steps);
        ASSERT_TRUE(killed.died);
        std::string journal;
        for (const std::string& name : leftoversIn(killed.folder.path()))
            if (name.back() == 'j')
                journal = name;
        ASSERT_FALSE(journal.empty());
        const std::string id = journal.substr(5, 16);
        std::vector<kqv::JournalEntry> entries;
        ASSERT_TRUE(kqv::parseJournal(contentOf(killed.folder.file(journal)), id, entries));
        std::unique_ptr<WatchedFifo> fifo;
        std::string reason;
        switch (c) {
        case Case::earlierVersion:
            put(killed.folder.file(journal), earlierJournalText(id, entries));
            reason = "its journal is an earlier version's, which records no contents";
            break;
        case Case::twoJournals:
            entries[3].newContent = kqv::recordedContentOf("other\n");
            put(killed.folder.file(kqv::leftoverName(id, 't')), kqv::journalText(id, entries));
            reason = "its prepared and committed journals differ";
            break;
        case Case::oldFileOfNone:
            put(killed.folder.file(kqv::leftoverName(id, 'o', 2)), "old Groove.pcm\n");
            reason = "its leftovers fit no state of its journal";
            break;
        case Case::fifo:
            std::filesystem::remove(killed.folder.file(kqv::leftoverName(id, 'n', 3)));
            fifo = std::make_unique<WatchedFifo>(killed.folder.file(kqv::leftoverName(id, 'n', 3)));
            reason = "its leftovers fit no state of its journal";
            break;
        }
        const auto names = namesIn(killed.folder.path());
        const auto before = fifo ? std::map<std::string, std::string>() : snapshot(killed.folder.path());
        for (const std::string& name : {std::string("Groove.pcm"), std::string("Groove.kqv")}) {
            kqv::forgetFileAtFault();
            EXPECT_FALSE(loadSet({killed.set.path(name)}));
            EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
            EXPECT_EQ(kqv::fileAtFault(), killed.set.path(name));
            EXPECT_TRUE(noteNames(reason + ", so an interrupted save's files stay: .kqv~" + id)) << reason;
        }
        EXPECT_EQ(namesIn(killed.folder.path()), names);
        if (fifo) {
            EXPECT_FALSE(fifo->openedByAReader());
        } else {
            EXPECT_EQ(snapshot(killed.folder.path()), before);
        }
    }
}

// On a file system that places files by a hard link and then the removal
// of the first name, a save that died between the two left one file under
// both names: the journal (at its commit), a target (at its placing) or an
// old file (set aside). That is the state after the step, not one that fits
// none: a load reads the whole set, old before the commit and new after
// it, also where it may not put it right, and the next save leaves no
// leftover.
TEST(ReplacementLeftovers, ASaveStoppedBetweenALinkAndTheRemovalOfItsFirstNameIsPutRight)
{
    const NoReplaceRename linkOnly(kqv::NoReplaceRename::linkOnly);
    for (const SetShape shape : {SetShape::patch, SetShape::kit}) {
        TempFolder probe;
        const PatchSet probeSet(probe.path(), true, shape);
        probeSet.putOldCompanions();
        int count = 0;
        std::vector<std::string> lines;
        std::istringstream log(stepsOf([&] { kqv::replaceFiles(probeSet.newSet()); }, &count));
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        ASSERT_EQ(int(lines.size()), count);
        int commit = 0, stopped = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i - 1].size() > 2 && lines[i - 1].compare(lines[i - 1].size() - 2, 2, ".j") == 0)
                commit = int(i); // the commit's rename, counted from 1
            // "rename X Y" then "remove X": the first name of a link going.
            const std::string& rename = lines[i - 1];
            if (rename.rfind("rename ", 0) != 0 || lines[i] != "remove " + rename.substr(7, rename.find(' ', 7) - 7))
                continue;
            const int dying = int(i) + 1;
            ++stopped;
            SCOPED_TRACE(std::string(shapeName(shape)) + ", stopped before: " + lines[i] + " (after " + rename + ")");
            TempFolder folder;
            const PatchSet set(folder.path(), true, shape);
            const auto old = set.putOldCompanions();
            ASSERT_TRUE(runUntilStep(dying, [&] { kqv::replaceFiles(set.newSet()); }));
            const auto expected = commit != 0 && dying > commit ? set.newFiles() : old;
            const auto before = snapshot(folder.path());
            std::map<std::string, std::string> read;
            {
                const ScriptedSteps scripted;
                ScriptedSteps::failIf = [](kqv::FileStep step, const std::string&, const std::string&) {
                    return step == kqv::FileStep::sync ? 0 : EACCES;
                };
                EXPECT_TRUE(loadSet(set.paths(), &read));
            }
            EXPECT_EQ(read, expected);
            EXPECT_EQ(snapshot(folder.path()), before);
            EXPECT_TRUE(loadSet(set.paths(), &read));
            EXPECT_EQ(read, expected);
            EXPECT_TRUE(kqv::replaceFiles(set.newSet("next")));
            EXPECT_EQ(snapshot(folder.path()), set.newFiles("next"));
        }
        EXPECT_EQ(stopped, int(2 * probeSet.names.size() + 1)) << "set aside and placed by links, and the commit";
    }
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
