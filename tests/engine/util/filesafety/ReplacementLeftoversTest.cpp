// What loads make of the leftovers of saves, which nobody trusts: leftovers
// are only ever moved onto names that are missing, and only leftovers are
// removed, so leftovers copied into another folder, or forged, change no
// file there; a journal that does not read whole is left alone; nothing but
// journals is read to decide. Where a load may not change the folder (no
// permission, no lock), it reads the whole set that recovery will give and
// leaves the folder as it was.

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

#include <sys/wait.h>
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
// into another folder, one that holds the very files that save was writing
// (they are easy to guess: a factory patch, a default pattern). A load
// there changes none of its files: what stays of the leftovers is named.
TEST(ReplacementLeftovers, LeftoversCopiedIntoAnotherFolderChangeNothingThere)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (int dying = 1; dying <= steps.count; ++dying) {
        SCOPED_TRACE(dying);
        TempFolder root;
        fs::create_directories(root.file("A"));
        fs::create_directories(root.file("B"));
        const PatchSet original(root.file("A")), copy(root.file("B"), false);
        ASSERT_TRUE(runUntilStep(dying, [&] { kqv::replaceFiles(original.newSet()); }));
        for (const auto& [name, text] : copy.newFiles())
            put(copy.path(name), text);
        for (const std::string& name : leftoversIn(original.folder))
            fs::copy_file(original.path(name), copy.path(name));
        const auto before = snapshot(copy.folder);

        kqv::forgetFileAtFault();
        std::map<std::string, std::string> read;
        ASSERT_TRUE(loadSet(copy.paths(), &read));
        EXPECT_EQ(read, copy.newFiles());
        EXPECT_EQ(withoutLeftovers(snapshot(copy.folder)), withoutLeftovers(before));
        // Each save whose files stay is named by them (".kqv~<digits>.").
        for (const std::string& left : leftoversIn(copy.folder))
            EXPECT_TRUE(noteNames(left.substr(0, left.rfind('.') + 1))) << left << " is not named";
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
    ASSERT_TRUE(loadSet({folder + "/Groove.kqv", folder + "/notes.txt"}));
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

// Runs `load` as the user nobody when the tests run as root, so that the
// folder cannot be written for real; returns what it read, by name, and
// whether it succeeded.
bool loadAsNobody(const PatchSet& set, std::map<std::string, std::string>& read)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(2);
        std::map<std::string, std::string> got;
        if (!loadSet(set.paths(), &got))
            _exit(1);
        std::string out;
        for (const auto& [name, text] : got)
            out += name + '\0' + text + '\0';
        (void)!::write(channel[1], out.data(), out.size());
        _exit(0);
    }
    ::close(channel[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    read.clear();
    for (size_t at = 0; at < all.size();) {
        const size_t nameEnd = all.find('\0', at), textEnd = all.find('\0', nameEnd + 1);
        read[all.substr(at, nameEnd - at)] = all.substr(nameEnd + 1, textEnd - nameEnd - 1);
        at = textEnd + 1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
            std::map<std::string, std::string> readByNobody;
            EXPECT_TRUE(loadAsNobody(killed.set, readByNobody));
            EXPECT_EQ(readByNobody, killed.expected);
            EXPECT_EQ(snapshot(killed.folder.path()), killed.before);
        }
    }
}

// Where the folder cannot be locked, a load changes nothing that a running
// save might still use and reads the whole set; leftovers that stood still
// long enough are settled.
TEST(ReplacementLeftovers, WithoutALockALoadReadsTheWholeSetAndSettlesOnlyWhatStoodStill)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (const int dying : {steps.commit, steps.commit + 1}) {
        SCOPED_TRACE(dying);
        const KilledSave killed(dying, steps);
        ASSERT_TRUE(killed.died);
        kqv::FolderLock::setUnavailableForTests(true);
        std::map<std::string, std::string> read;
        EXPECT_TRUE(loadSet(killed.set.paths(), &read));
        EXPECT_EQ(read, killed.expected);
        EXPECT_EQ(snapshot(killed.folder.path()), killed.before);

        kqv::setUnlockedSettleSecondsForTests(0);
        EXPECT_TRUE(loadSet(killed.set.paths(), &read));
        kqv::setUnlockedSettleSecondsForTests(-1);
        kqv::FolderLock::setUnavailableForTests(false);
        EXPECT_EQ(read, killed.expected);
        EXPECT_EQ(snapshot(killed.folder.path()), killed.expected);
    }
}

} // namespace
