// Replacing files whole: the target holds its old bytes or all the new ones,
// a failure is reported with its reason, and no temporary file stays behind.
// A set is replaced by renames alone (no hard links): a rename that fails
// part-way, an undo that fails too, and a process that dies at any rename
// all end with one whole set, old or new, at the latest after the next
// replacement or load in that folder, wherever the folder went meanwhile.
// What is found on disk is not trusted: a journal someone else wrote never
// changes a file it names. One replacement runs at a time per folder,
// across processes.

#include "support/FileSizeLimit.h"
#include "support/ScriptedRenames.h"
#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

// Hard links are refused in this program, as on exFAT and FAT sticks and
// many network shares: no replacement may depend on them.
extern "C" int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

namespace {

namespace fs = std::filesystem;
using kqvtest::ScriptedRenames;
using kqvtest::TempFolder;

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of a folder and what it holds.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : namesIn(folder))
        files[name] = contentOf(folder + "/" + name);
    return files;
}

std::vector<std::string> leftoversIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : namesIn(folder))
        if (name.rfind(kqv::kTemporaryFileMark, 0) == 0)
            found.push_back(name);
    return found;
}

TEST(FileReplacement, ReplacesWholeAndKeepsWhatTheTargetWas)
{
    TempFolder folder;
    const std::string target = folder.file("Groove.kqv");
    ASSERT_TRUE(kqv::replaceFile(target.c_str(), "new file\n"));
    EXPECT_EQ(contentOf(target), "new file\n");

    // A file that exists keeps its permissions.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(kqv::replaceFile(target.c_str(), "second\n"));
    EXPECT_EQ(contentOf(target), "second\n");
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0640u);

    // A link stays a link; the file it names gets the text.
    const std::string link = folder.file("link.kqv");
    fs::create_symlink(target, link);
    ASSERT_TRUE(kqv::replaceFile(link.c_str(), "through the link\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(target), "through the link\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Groove.kqv", "link.kqv"}));
}

TEST(FileReplacement, AFailureLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::string path;
        int errorNumber;
    };
    fs::create_directory(folder.file("Folder.kqv"));
    const Case cases[] = {
        {"a folder that does not exist", folder.file("no/such/Groove.kqv"), ENOENT},
        {"a target that is a folder", folder.file("Folder.kqv"), EISDIR},
        {"a device", "/dev/null", kqv::kNotRegularFileError},
        {"no path", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errno = -1;
        EXPECT_FALSE(kqv::replaceFile(c.path.c_str(), "text\n"));
        EXPECT_EQ(errno, c.errorNumber);
    }
    EXPECT_FALSE(kqv::replaceFile(nullptr, "text\n"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Folder.kqv"}));
    EXPECT_TRUE(fs::is_empty(folder.file("Folder.kqv")));
}

// A FIFO in a target's place (or a link to one) is refused from its type:
// never opened, so the save neither waits for a reader nor writes into it.
TEST(FileReplacement, AFifoInATargetsPlaceIsRefusedUnopened)
{
    TempFolder folder;
    const kqvtest::WatchedFifo fifo(folder.file("Groove.pcf"));
    ASSERT_TRUE(fifo.ok());
    fs::create_symlink("Groove.pcf", folder.file("Link.pcf"));
    put(folder.file("Groove.kqv"), "old pattern\n");
    for (const char* name : {"Groove.pcf", "Link.pcf"}) {
        SCOPED_TRACE(name);
        kqv::forgetFileAtFault();
        EXPECT_FALSE(kqv::replaceFiles({{folder.file("Groove.kqv"), "new pattern\n"}, {folder.file(name), "auto\n"}}));
        EXPECT_EQ(errno, kqv::kNotRegularFileError);
        EXPECT_EQ(kqv::fileAtFault(), folder.file(name));
    }
    EXPECT_FALSE(fifo.openedByAReader());
    EXPECT_FALSE(fifo.writtenTo());
    EXPECT_EQ(contentOf(folder.file("Groove.kqv")), "old pattern\n");
    EXPECT_TRUE(leftoversIn(folder.path()).empty());
}

// A set whose last file cannot be written leaves every old file of the set
// as it was: the temporaries are all written before any rename.
TEST(FileReplacement, ASetIsReplacedWholeOrNotAtAll)
{
    TempFolder folder;
    const std::string a = folder.file("Groove.kqv"), b = folder.file("Groove.kqvp");
    put(a, "old pattern\n");
    put(b, "old parameters\n");
    fs::create_directory(folder.file("Groove.pcm")); // cannot be replaced by a file

    kqv::forgetFileAtFault();
    EXPECT_FALSE(kqv::replaceFiles({{a, "new pattern\n"}, {b, "new parameters\n"}, {folder.file("Groove.pcm"), "kit"}}));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(kqv::fileAtFault(), folder.file("Groove.pcm"));
    EXPECT_EQ(contentOf(a), "old pattern\n");
    EXPECT_EQ(contentOf(b), "old parameters\n");

    // Under a file size limit the large second file fails while being
    // written: the first, small one is not replaced either.
    const std::string large(4096, 'x');
    const kqvtest::LimitedWrite limited =
        kqvtest::writeUnderFileSizeLimit(256, [&] { return kqv::replaceFiles({{a, "new\n"}, {b, large}}); });
    ASSERT_TRUE(limited.ran);
    EXPECT_FALSE(limited.result);
    EXPECT_EQ(limited.errorNumber, EFBIG);
    EXPECT_EQ(contentOf(a), "old pattern\n");
    EXPECT_EQ(contentOf(b), "old parameters\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Groove.kqv", "Groove.kqvp", "Groove.pcm"}));

    ASSERT_TRUE(kqv::replaceFiles({{a, "new pattern\n"}, {b, "new parameters\n"}}));
    EXPECT_EQ(contentOf(a), "new pattern\n");
    EXPECT_EQ(contentOf(b), "new parameters\n");
}

// A patch-like set: two files with old content and two that are new. Its
// renames: 1 the journal, 2 Groove.kqv aside, 3 its new file in place,
// 4 Groove.kqvp aside, 5 its new file in place, 6 Groove.pcm in place,
// 7 Groove.pcf in place.
struct PatchSet {
    static constexpr int kRenames = 7;
    std::string folder;
    std::vector<std::string> names = {"Groove.kqv", "Groove.kqvp", "Groove.pcm", "Groove.pcf"};

    // Writes the old files unless told not to.
    explicit PatchSet(std::string in, bool fill = true) : folder(std::move(in))
    {
        if (!fill)
            return;
        put(path("Groove.kqv"), "old pattern\n");
        put(path("Groove.kqvp"), "old parameters\n");
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> all;
        for (const std::string& name : names)
            all.push_back(path(name));
        return all;
    }
    std::vector<kqv::FileContent> newSet(const std::string& tag = "new") const
    {
        std::vector<kqv::FileContent> files;
        for (const std::string& name : names)
            files.push_back({path(name), tag + " " + name + "\n"});
        return files;
    }
    std::map<std::string, std::string> oldFiles() const
    {
        return {{"Groove.kqv", "old pattern\n"}, {"Groove.kqvp", "old parameters\n"}};
    }
    std::map<std::string, std::string> newFiles(const std::string& tag = "new") const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : names)
            files[name] = tag + " " + name + "\n";
        return files;
    }
};

TEST(FileReplacement, ARenameFailingPartWayPutsTheOldSetBackByRenamesAlone)
{
    for (int failing = 1; failing <= PatchSet::kRenames; ++failing) {
        SCOPED_TRACE(failing);
        TempFolder folder;
        const PatchSet set(folder.path());
        {
            const ScriptedRenames renames(failing);
            EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
            EXPECT_EQ(errno, EIO);
            EXPECT_EQ(kqv::oldFilesKept(), "");
        }
        EXPECT_EQ(snapshot(folder.path()), set.oldFiles());
    }
}

TEST(FileReplacement, AnOldFileThatCannotBePutBackIsKeptAndPutBackLater)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    {
        const ScriptedRenames renames(7, true);
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, EIO);
    }
    // Both old files are still there, under the names the message gives.
    const std::string kept = kqv::oldFilesKept();
    std::vector<std::string> keptCopies;
    for (const std::string& name : leftoversIn(folder.path()))
        if (name.find(".o") != std::string::npos) {
            keptCopies.push_back(contentOf(folder.file(name)));
            EXPECT_NE(kept.find(" kept as " + name), std::string::npos) << kept;
        }
    std::sort(keptCopies.begin(), keptCopies.end());
    EXPECT_EQ(keptCopies, (std::vector<std::string>{"old parameters\n", "old pattern\n"}));
    EXPECT_NE(kept.find("Groove.kqv kept as "), std::string::npos) << kept;
    EXPECT_NE(kept.find("Groove.kqvp kept as "), std::string::npos) << kept;

    // The next load of the set puts it back whole.
    EXPECT_TRUE(kqv::SetReading(set.paths()).ready());
    EXPECT_EQ(snapshot(folder.path()), set.oldFiles());
}

// A save that died at any rename: the next load puts the set right, in its
// folder or wherever the folder went (renamed, or copied: the copy is put
// right on its own and the original is not touched). Up to the last
// target that had an old file the set goes back to old; once a target that
// had none holds its new file, the rest of the new set goes in place.
TEST(FileReplacement, ASaveThatDiedAtAnyRenameComesBackWholeWhereverItsFolderWent)
{
    enum class Then { loadInPlace, saveInPlace, loadRenamed, loadCopy };
    for (const Then then : {Then::loadInPlace, Then::saveInPlace, Then::loadRenamed, Then::loadCopy})
        for (int dying = 1; dying <= PatchSet::kRenames; ++dying) {
            SCOPED_TRACE("died at rename " + std::to_string(dying) + ", then " + std::to_string(int(then)));
            TempFolder root;
            const std::string original = root.file("patches");
            fs::create_directory(original);
            const PatchSet set(original);
            ASSERT_TRUE(kqvtest::runUntilRename(dying, [&] { kqv::replaceFiles(set.newSet()); }));
            ASSERT_FALSE(leftoversIn(original).empty());
            const auto expected = dying == PatchSet::kRenames ? set.newFiles() : set.oldFiles();

            std::string where = original;
            if (then == Then::loadRenamed) {
                where = root.file("renamed");
                fs::rename(original, where);
            } else if (then == Then::loadCopy) {
                where = root.file("copy");
                fs::copy(original, where);
            }
            const auto originalBefore = then == Then::loadCopy ? snapshot(original) : expected;
            if (then == Then::saveInPlace) {
                ASSERT_TRUE(kqv::replaceFiles(set.newSet("newer")));
                EXPECT_EQ(snapshot(where), set.newFiles("newer"));
                continue;
            }
            EXPECT_TRUE(kqv::SetReading(PatchSet(where, false).paths()).ready());
            EXPECT_EQ(snapshot(where), expected);
            if (then == Then::loadCopy) {
                EXPECT_EQ(snapshot(original), originalBefore) << "the original folder was touched";
            }
        }
}

// On a volume that ignores case (exFAT, FAT), a save of "groove.KQV" that
// died is found by a later save of "Groove.kqv", and the later save is what
// a load of either spelling finds.
TEST(FileReplacement, AnySpellingOfANameRecoversTheSameSetWhereCaseIsIgnored)
{
    struct Folding {
        Folding() { kqv::setCaseFoldingForTests(true); }
        ~Folding() { kqv::setCaseFoldingForTests(false); }
    } folding;
    const auto setOf = [](const std::string& folder, const std::string& base, const std::string& tag) {
        std::vector<kqv::FileContent> files;
        for (const char* extension : {".kqv", ".kqvp", ".pcm", ".pcf"})
            files.push_back({folder + "/" + base + extension, tag + "\n"});
        return files;
    };
    for (int dying = 2; dying <= 8; ++dying) {
        SCOPED_TRACE(dying);
        TempFolder folder;
        ASSERT_TRUE(kqv::replaceFiles(setOf(folder.path(), "Groove", "first")));
        // The ".KQV" spelling names the same four files here.
        ASSERT_TRUE(kqvtest::runUntilRename(dying, [&] {
            std::vector<kqv::FileContent> files = setOf(folder.path(), "groove", "killed");
            files[0].path = folder.file("groove.KQV");
            kqv::replaceFiles(files);
        }));
        ASSERT_TRUE(kqv::replaceFiles(setOf(folder.path(), "Groove", "newest")));
        std::vector<kqv::FileContent> load = setOf(folder.path(), "groove", "");
        load[0].path = folder.file("groove.KQV");
        std::vector<std::string> paths;
        for (const auto& f : load)
            paths.push_back(f.path);
        EXPECT_TRUE(kqv::SetReading(paths).ready());
        const std::map<std::string, std::string> newest = {
            {"groove.kqv", "newest\n"}, {"groove.kqvp", "newest\n"}, {"groove.pcf", "newest\n"}, {"groove.pcm", "newest\n"}};
        EXPECT_EQ(snapshot(folder.path()), newest);
    }
}

// Journals that a replacement of this program did not write, as a
// downloaded or unpacked folder may carry them: names outside the folder,
// a journal naming itself, a forged old copy of a file of the folder, a
// journal of other digits, garbage. Neither a load nor a save in that
// folder changes any file they name, and they are left where they are.
TEST(FileReplacement, AJournalSomeoneElseWroteChangesNothing)
{
    TempFolder root;
    const std::string folder = root.file("patches"), outside = root.file("outside");
    fs::create_directories(folder);
    fs::create_directories(outside);
    const std::string thesis = outside + "/thesis.txt", near = root.file("thesis.txt"), inside = folder + "/notes.txt";
    for (const std::string& file : {thesis, near, inside})
        put(file, "my thesis\n");
    const auto journal = [&](const std::string& id, const std::vector<kqv::JournalEntry>& entries) {
        put(folder + "/" + kqv::leftoverName(id, 'j'), kqv::journalText(id, entries));
    };
    const auto hashOf = [](const std::string& text) { return kqv::contentHash(text); };
    journal("0000000000000001", {{kqv::leftoverName("0000000000000001", 'j'), false, 0, 0},
                                 {thesis, false, 0, 0}});
    journal("0000000000000002", {{"../thesis.txt", true, 4, hashOf("new\n")}});
    put(folder + "/" + kqv::leftoverName("0000000000000002", 'o', 0), "evil\n");
    journal("0000000000000003", {{"notes.txt", true, 4, hashOf("new\n")}, {"other.txt", false, 4, hashOf("new\n")}});
    put(folder + "/" + kqv::leftoverName("0000000000000003", 'o', 0), "evil\n");
    put(folder + "/" + kqv::leftoverName("0000000000000004", 'j'), kqv::journalText("0000000000000005", {{"notes.txt", false, 0, 0}}));
    put(folder + "/" + kqv::leftoverName("0000000000000006", 'j'), std::string(100, '\xff'));
    const auto crafted = snapshot(folder);

    EXPECT_TRUE(kqv::SetReading({folder + "/Groove.kqv", folder + "/Groove.pcf"}).ready());
    ASSERT_TRUE(kqv::replaceFiles({{folder + "/Groove.kqv", "pattern\n"}, {folder + "/Groove.pcf", "auto\n"}}));
    ASSERT_TRUE(kqv::replaceFile((folder + "/notes2.txt").c_str(), "more\n"));

    for (const std::string& file : {thesis, near, inside})
        EXPECT_EQ(contentOf(file), "my thesis\n") << file;
    auto after = snapshot(folder);
    for (const char* ours : {"Groove.kqv", "Groove.pcf", "notes2.txt"})
        after.erase(ours);
    EXPECT_EQ(after, crafted) << "what did not fit was left alone";
}

// Two processes save one set: the second waits for the first to end, or
// fails and says so when the first takes longer than it waits; the set is
// never a mix.
TEST(FileReplacement, TwoSavesOfOneSetNeverInterleave)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    {
        kqvtest::PausedProcess first(3, [&] { return kqv::replaceFiles(set.newSet("first")); });
        ASSERT_TRUE(first.waitUntilPaused());
        kqvtest::BackgroundProcess second([&] { return kqv::replaceFiles(set.newSet("second")); });
        EXPECT_TRUE(second.stillRunningAfter(200)) << "the second save did not wait";
        first.resume();
        EXPECT_EQ(first.finished(), 0);
        EXPECT_EQ(second.finished(), 0);
    }
    EXPECT_EQ(snapshot(folder.path()), set.newFiles("second"));
    {
        kqvtest::PausedProcess first(5, [&] { return kqv::replaceFiles(set.newSet("third")); });
        ASSERT_TRUE(first.waitUntilPaused());
        kqv::FolderLock::setWaitForTests(100);
        EXPECT_FALSE(kqv::replaceFiles(set.newSet("fourth")));
        EXPECT_EQ(errno, EWOULDBLOCK);
        kqv::FolderLock::setWaitForTests(-1);
        first.resume();
        EXPECT_EQ(first.finished(), 0);
    }
    EXPECT_EQ(snapshot(folder.path()), set.newFiles("third"));
}

// A load while another process saves the set waits for the save, which
// keeps its temporary files and succeeds; the load sees the whole new set.
TEST(FileReplacement, ALoadDuringAnotherProcesssSaveWaitsForIt)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    kqvtest::PausedProcess saving(4, [&] { return kqv::replaceFiles(set.newSet("saved")); });
    ASSERT_TRUE(saving.waitUntilPaused());
    std::map<std::string, std::string> seen;
    bool ready = false;
    std::thread loading([&] {
        const kqv::SetReading reading(set.paths());
        ready = reading.ready();
        seen = snapshot(folder.path());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    saving.resume();
    loading.join();
    EXPECT_EQ(saving.finished(), 0);
    EXPECT_TRUE(ready);
    EXPECT_EQ(seen, set.newFiles("saved"));
}

// Where the folder cannot be locked, a save there removes nothing that
// might belong to a save running elsewhere.
TEST(FileReplacement, WithoutALockNothingThatMightBeLiveIsRemoved)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    kqvtest::PausedProcess saving(4, [&] { return kqv::replaceFiles(set.newSet("saved")); });
    ASSERT_TRUE(saving.waitUntilPaused());
    kqv::FolderLock::setUnavailableForTests(true);
    EXPECT_TRUE(kqv::replaceFile(folder.file("other.txt").c_str(), "other\n"));
    EXPECT_TRUE(kqv::SetReading(set.paths()).ready());
    kqv::FolderLock::setUnavailableForTests(false);
    saving.resume();
    EXPECT_EQ(saving.finished(), 0);
    auto files = set.newFiles("saved");
    files["other.txt"] = "other\n";
    EXPECT_EQ(snapshot(folder.path()), files);
}

// A temporary file of a process that died before its rename is removed by
// the next replacement in that folder, which succeeds.
TEST(FileReplacement, ATemporaryFileOfADeadProcessDoesNotStopTheNextSave)
{
    TempFolder folder;
    const std::string target = folder.file("live.map");
    put(target, "old map\n");
    ASSERT_TRUE(kqvtest::runUntilRename(1, [&] { kqv::replaceFile(target.c_str(), "lost\n"); }));
    EXPECT_EQ(namesIn(folder.path()).size(), 2u) << "a temporary file left";
    ASSERT_TRUE(kqv::replaceFile(target.c_str(), "new map\n"));
    EXPECT_EQ(contentOf(target), "new map\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"live.map"}));
}

// Temporary names do not grow with the target's: any name the file system
// takes can be replaced, alone or in a set.
TEST(FileReplacement, TheLongestNamesAreReplaced)
{
    TempFolder folder;
    const std::string longest = folder.file(std::string(251, 'x') + ".kqv");
    const std::string name244 = folder.file(std::string(240, 'y') + ".kqv");
    put(longest, "old\n");
    ASSERT_TRUE(kqv::replaceFile(longest.c_str(), "one\n")) << errno;
    ASSERT_TRUE(kqv::replaceFiles({{name244, "pattern\n"}, {longest, "two\n"}})) << errno;
    EXPECT_EQ(contentOf(longest), "two\n");
    EXPECT_EQ(contentOf(name244), "pattern\n");
    EXPECT_EQ(namesIn(folder.path()).size(), 2u);
}

TEST(FileReplacement, TheOldFilesOwnerAndGroupAreKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    TempFolder folder;
    const std::string a = folder.file("Groove.kqv"), b = folder.file("Groove.kqvp");
    put(a, "old\n");
    put(b, "old\n");
    ASSERT_EQ(chown(a.c_str(), 12345, 12346), 0);
    ASSERT_EQ(chown(b.c_str(), 0, 12347), 0);
    ASSERT_EQ(chmod(b.c_str(), 0664), 0);
    ASSERT_TRUE(kqv::replaceFile(a.c_str(), "alone\n"));
    ASSERT_TRUE(kqv::replaceFiles({{a, "set\n"}, {b, "set\n"}}));
    struct stat sa {}, sb {};
    ASSERT_EQ(stat(a.c_str(), &sa), 0);
    ASSERT_EQ(stat(b.c_str(), &sb), 0);
    EXPECT_EQ(sa.st_uid, 12345u);
    EXPECT_EQ(sa.st_gid, 12346u);
    EXPECT_EQ(sb.st_uid, 0u);
    EXPECT_EQ(sb.st_gid, 12347u);
    EXPECT_EQ(sb.st_mode & 0777, 0664u);
}

// A link to a file that does not exist yet stays a link, and the file it
// names is created (relative to the link's folder).
TEST(FileReplacement, ADanglingLinkGetsItsFile)
{
    TempFolder folder;
    fs::create_directory(folder.file("kits"));
    const std::string link = folder.file("Dry.pcm");
    fs::create_symlink("kits/Real.pcm", link);
    ASSERT_TRUE(kqv::replaceFiles({{link, "kit\n"}, {folder.file("Dry.kqvp"), "parameters\n"}}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(folder.file("kits/Real.pcm")), "kit\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Dry.kqvp", "Dry.pcm", "kits"}));
    EXPECT_EQ(namesIn(folder.file("kits")), (std::vector<std::string>{"Real.pcm"}));
}

} // namespace
