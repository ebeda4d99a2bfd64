// Replacing files whole: the target holds its old bytes or all the new ones,
// a failure (a sync among them) is reported with its reason, and no
// temporary file stays behind. A set has one commit point in one folder:
// a step that fails part-way, an undo that fails too, and a process that
// dies at any step all end with one whole set, old or new, at the latest
// after the next save or load in that folder, wherever the folder went
// meanwhile. One replacement runs at a time per folder, across processes.
// (What loads make of leftovers that were copied or forged is in
// ReplacementLeftoversTest.cpp.)

#include "support/FileSetFixture.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedSteps.h"
#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/FolderLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Hard links are refused in this program, as on exFAT and FAT sticks and
// many network shares: no replacement may depend on them.
extern "C" int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}

namespace {

namespace fs = std::filesystem;
using namespace kqvtest;

// The lines of a step log.
std::vector<std::string> linesOf(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

SaveSteps stepsOfAPatchSave()
{
    TempFolder folder;
    return kqvtest::stepsOfAPatchSave(folder.path());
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


TEST(FileReplacement, TheStepsOfASetSaveHaveOneCommitAfterEveryOldFileIsAside)
{
    const SaveSteps steps = stepsOfAPatchSave();
    TempFolder folder;
    const PatchSet set(folder.path());
    const std::vector<std::string> lines = linesOf(stepsOf([&] { kqv::replaceFiles(set.newSet()); }));
    ASSERT_GT(steps.commit, 0);
    ASSERT_EQ(int(lines.size()), steps.count);
    // Before the commit both old files went aside and no new one is in place.
    int aside = 0;
    for (int i = 0; i < steps.commit - 1; ++i) {
        EXPECT_EQ(lines[size_t(i)].find(".n"), std::string::npos) << lines[size_t(i)];
        aside += lines[size_t(i)].rfind("rename Groove.", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(aside, 2);
    EXPECT_EQ(lines[size_t(steps.syncAfterPlacing - 1)], "sync .");
}

// A step that fails part-way, up to the sync after every new file is in
// place, fails the save and leaves the old set; a failure of the clearing
// after it (removing what was set aside) does not, and the next load clears
// what is left.
TEST(FileReplacement, AStepFailingPartWayLeavesTheOldSet)
{
    const SaveSteps steps = stepsOfAPatchSave();
    for (int failing = 1; failing <= steps.count; ++failing) {
        SCOPED_TRACE(failing);
        TempFolder folder;
        const PatchSet set(folder.path());
        bool saved = false;
        {
            const ScriptedSteps scripted(failing);
            kqv::forgetFileAtFault();
            saved = kqv::replaceFiles(set.newSet());
            if (!saved) {
                EXPECT_EQ(errno, EIO);
                EXPECT_TRUE(kqv::fileNotes().empty());
            }
        }
        EXPECT_EQ(saved, failing > steps.syncAfterPlacing);
        if (!saved) {
            EXPECT_EQ(snapshot(folder.path()), set.oldFiles());
        }
        EXPECT_TRUE(loadSet(set.paths()));
        EXPECT_EQ(snapshot(folder.path()), saved ? set.newFiles() : set.oldFiles());
    }
}

// Every sync of a file or of the folder is checked: a failing one fails the
// save, and the old files stay.
TEST(FileReplacement, AFailingSyncFailsTheSaveAndKeepsTheOldFiles)
{
    for (const char* what : {"(file)", "."}) {
        SCOPED_TRACE(what);
        TempFolder folder;
        const PatchSet set(folder.path());
        const std::string single = folder.file("live.map");
        put(single, "old map\n");
        {
            const ScriptedSteps scripted;
            ScriptedSteps::failIf = [what](kqv::FileStep step, const std::string& name, const std::string&) {
                return step == kqv::FileStep::sync && name == what ? EIO : 0;
            };
            EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
            EXPECT_EQ(errno, EIO);
            EXPECT_FALSE(kqv::replaceFile(single.c_str(), "new map\n"));
            EXPECT_EQ(errno, EIO);
        }
        auto expected = set.oldFiles();
        expected["live.map"] = "old map\n";
        EXPECT_EQ(snapshot(folder.path()), expected);
    }
}

// After its commit, a save whose last file cannot be put in place takes the
// files it placed back; when the old files cannot go back either, they are
// kept under the names the note gives, and the next load puts them back.
TEST(FileReplacement, AnOldFileThatCannotBePutBackIsKeptAndPutBackLater)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    {
        const ScriptedSteps scripted(0, true);
        ScriptedSteps::failIf = [](kqv::FileStep step, const std::string& name, const std::string& to) {
            return step == kqv::FileStep::rename && to == "Groove.kqv" && name.find(".n") != std::string::npos ? EIO : 0;
        };
        kqv::forgetFileAtFault();
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(kqv::fileAtFault(), set.path("Groove.kqv"));
    }
    // Both old files are still there, under the names the notes give.
    const std::vector<std::string> notes = kqv::fileNotes();
    std::vector<std::string> keptCopies;
    for (const std::string& name : leftoversIn(folder.path()))
        if (name.find(".o") != std::string::npos) {
            keptCopies.push_back(contentOf(folder.file(name)));
            const std::string& target = contentOf(folder.file(name)) == "old pattern\n" ? "Groove.kqv" : "Groove.kqvp";
            EXPECT_NE(std::find(notes.begin(), notes.end(), target + " kept as " + name), notes.end()) << name;
        }
    std::sort(keptCopies.begin(), keptCopies.end());
    EXPECT_EQ(keptCopies, (std::vector<std::string>{"old parameters\n", "old pattern\n"}));

    EXPECT_TRUE(loadSet(set.paths()));
    EXPECT_EQ(snapshot(folder.path()), set.oldFiles());
}

// A save that cannot take back a file it placed (an immutable file, say)
// keeps its committed journal and says so; the next load finishes the save
// instead of leaving the set mixed.
TEST(FileReplacement, APlacedFileThatCannotBeTakenBackLeavesTheSaveToBeFinished)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    {
        const ScriptedSteps scripted;
        ScriptedSteps::failIf = [](kqv::FileStep step, const std::string& name, const std::string& to) {
            const bool placingLast = to == "Groove.kqv" && name.find(".n") != std::string::npos;
            const bool takingBack = name == "Groove.kqvp" && to.size() > 3 && to.compare(to.size() - 3, 3, ".n1") == 0;
            return step == kqv::FileStep::rename && (placingLast || takingBack) ? EPERM : 0;
        };
        kqv::forgetFileAtFault();
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
    }
    const std::vector<std::string> notes = kqv::fileNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Groove.kqvp could not be taken back: the next load finishes the save");
    const auto left = leftoversIn(folder.path());
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.back() == 'j'; }), 1);

    EXPECT_TRUE(loadSet(set.paths()));
    EXPECT_EQ(snapshot(folder.path()), set.newFiles());
}

// A save that died at any step: the next load (or save) puts the set right,
// in its folder or wherever the folder went (renamed, or copied: the copy is
// put right on its own and the original is not touched). Up to its commit
// the set goes back to old, after it to new. A load that dies while it puts
// the set right, at any of its own steps, leaves it for the next load to
// finish the same way.
TEST(FileReplacement, ASaveThatDiedAtAnyStepComesBackWholeWhereverItsFolderWent)
{
    const SaveSteps steps = stepsOfAPatchSave();
    enum class Then { loadInPlace, saveInPlace, loadRenamed, loadCopy, loadDyingFirst };
    for (const Then then : {Then::loadInPlace, Then::saveInPlace, Then::loadRenamed, Then::loadCopy, Then::loadDyingFirst})
        for (int dying = 1; dying <= steps.count; ++dying) {
            SCOPED_TRACE("died at step " + std::to_string(dying) + ", then " + std::to_string(int(then)));
            TempFolder root;
            const std::string original = root.file("patches");
            fs::create_directory(original);
            const PatchSet set(original);
            ASSERT_TRUE(runUntilStep(dying, [&] { kqv::replaceFiles(set.newSet()); }));
            const auto expected = dying > steps.commit ? set.newFiles() : set.oldFiles();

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
            if (then == Then::loadDyingFirst) {
                // A load killed at each step of its recovery in turn, until
                // one runs to its end.
                const bool leftovers = !leftoversIn(original).empty();
                int killed = 0;
                for (int recoveryStep = 1; runUntilStep(recoveryStep, [&] { loadSet(set.paths()); }); ++recoveryStep) {
                    ASSERT_LT(recoveryStep, 200) << "a recovery that never ends";
                    ++killed;
                }
                EXPECT_TRUE(!leftovers || killed > 0) << "a recovery with leftovers to settle takes steps";
            }
            std::map<std::string, std::string> read;
            EXPECT_TRUE(loadSet(PatchSet(where, false).paths(), &read));
            EXPECT_EQ(read, expected);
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
    const SaveSteps steps = stepsOfAPatchSave();
    for (int dying = 1; dying <= steps.count; ++dying) {
        SCOPED_TRACE(dying);
        TempFolder folder;
        ASSERT_TRUE(kqv::replaceFiles(setOf(folder.path(), "Groove", "first")));
        // The ".KQV" spelling names the same four files here.
        ASSERT_TRUE(runUntilStep(dying, [&] {
            std::vector<kqv::FileContent> files = setOf(folder.path(), "groove", "killed");
            files[0].path = folder.file("groove.KQV");
            kqv::replaceFiles(files);
        }));
        ASSERT_TRUE(kqv::replaceFiles(setOf(folder.path(), "Groove", "newest")));
        std::vector<std::string> paths;
        for (const auto& f : setOf(folder.path(), "groove", ""))
            paths.push_back(f.path);
        paths[0] = folder.file("groove.KQV");
        EXPECT_TRUE(loadSet(paths));
        const std::map<std::string, std::string> newest = {
            {"groove.kqv", "newest\n"}, {"groove.kqvp", "newest\n"}, {"groove.pcf", "newest\n"}, {"groove.pcm", "newest\n"}};
        EXPECT_EQ(snapshot(folder.path()), newest);
    }
}

// A set is replaced in one folder: a file of it that is a link into another
// folder is refused, named, before a step is taken; both folders stay as
// they were. A set whose files all lead into one other folder is saved
// there, its links kept; a single file follows its link anywhere, also to a
// file that does not exist yet.
TEST(FileReplacement, ASetIsSavedInOneFolderOnly)
{
    TempFolder root;
    fs::create_directories(root.file("P"));
    fs::create_directories(root.file("E"));
    const PatchSet set(root.file("P"));
    put(root.file("E/Groove.pcf"), "elsewhere\n");
    fs::create_symlink("../E/Groove.pcf", set.path("Groove.pcf"));
    const auto before = snapshot(root.file("P")), elsewhere = snapshot(root.file("E"));
    std::string steps;
    kqv::forgetFileAtFault();
    steps = stepsOf([&] {
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, kqv::kLinkIntoAnotherFolderError);
    });
    EXPECT_EQ(kqv::fileAtFault(), set.path("Groove.pcf"));
    EXPECT_EQ(steps, "");
    EXPECT_EQ(snapshot(root.file("P")), before);
    EXPECT_EQ(snapshot(root.file("E")), elsewhere);

    // Every file a link into E: the set is saved in E.
    const PatchSet linked(root.file("L"), false);
    fs::create_directories(linked.folder);
    for (const std::string& name : linked.names)
        fs::create_symlink("../E/" + name, linked.path(name));
    ASSERT_TRUE(kqv::replaceFiles(linked.newSet()));
    EXPECT_EQ(snapshot(root.file("E")), linked.newFiles());
    for (const std::string& name : linked.names)
        EXPECT_TRUE(fs::is_symlink(linked.path(name))) << name;

    // A single file through a dangling link gets its file in the other folder.
    const std::string link = root.file("P/Dry.pcm");
    fs::create_symlink("../E/kits/Real.pcm", link);
    fs::create_directories(root.file("E/kits"));
    ASSERT_TRUE(kqv::replaceFile(link.c_str(), "kit\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(root.file("E/kits/Real.pcm")), "kit\n");
}

// A link's target is absolute only when it starts with a separator: one
// whose second character is a colon names a file beside the link, not a
// drive, and no file is written in the working folder.
TEST(FileReplacement, ALinkTargetWithAColonIsNoDrive)
{
    TempFolder folder, working;
    fs::create_symlink("x:Groove.kqv", folder.file("Groove.kqv"));
    const fs::path before = fs::current_path();
    fs::current_path(working.path());
    const bool saved = kqv::replaceFile(folder.file("Groove.kqv").c_str(), "pattern\n");
    fs::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(fs::is_symlink(folder.file("Groove.kqv")));
    EXPECT_EQ(contentOf(folder.file("x:Groove.kqv")), "pattern\n");
    EXPECT_TRUE(namesIn(working.path()).empty());
}

// A target that another program writes while the set is saved, just as
// the save would put its new file there, is theirs: the save fails and
// says so, their file stays, the old files come back where their names are
// free, and what must stay aside is named (and keeps the set from loading
// until someone settles it by hand).
TEST(FileReplacement, ATargetTakenAtPlacingFailsTheSaveAndStaysTheirs)
{
    for (const char* taken : {"Groove.pcm", "Groove.kqvp"}) {
        SCOPED_TRACE(taken);
        TempFolder folder;
        const PatchSet set(folder.path());
        {
            const ScriptedSteps scripted;
            ScriptedSteps::failIf = [&](kqv::FileStep step, const std::string& name, const std::string& to) {
                if (step == kqv::FileStep::rename && to == taken && name.find(".n") != std::string::npos)
                    put(set.path(taken), "theirs\n");
                return 0;
            };
            kqv::forgetFileAtFault();
            EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(kqv::fileAtFault(), set.path(taken));
        }
        const std::vector<std::string> notes = kqv::fileNotes();
        auto expected = set.oldFiles();
        expected[taken] = "theirs\n";
        EXPECT_EQ(withoutLeftovers(snapshot(folder.path())), expected);
        const std::vector<std::string> left = leftoversIn(folder.path());
        if (std::string(taken) == "Groove.pcm") {
            EXPECT_TRUE(left.empty());
            EXPECT_TRUE(loadSet(set.paths()));
            continue;
        }
        // The old parameters stay aside, named, with the prepared journal.
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(contentOf(folder.file(left[0])), "old parameters\n");
        EXPECT_NE(std::find(notes.begin(), notes.end(), std::string("Groove.kqvp kept as ") + left[0]), notes.end());
        EXPECT_FALSE(loadSet(set.paths()));
        EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
        EXPECT_EQ(contentOf(set.path(taken)), "theirs\n");
    }
}

// Another program's safe save of `path`: its own new file ("theirs")
// renamed over it.
void theirSafeSave(const std::string& path)
{
    put(path + " (theirs)", "theirs\n");
    fs::rename(path + " (theirs)", path);
}

// A save that fails after its commit takes back the files it placed; a
// placed file that another program replaced just before its take-back (its
// own safe save: a new file renamed over it) is theirs and stays under its
// name, the old file of that name stays aside, named, and the save fails
// naming their file. Likewise a file another program put under a name the
// save set aside, before the save removes it: it stays, named, and the new
// set stands.
TEST(FileReplacement, TakeBackAndRemovalLeaveAnotherProgramsFile)
{
    for (const char* theirs : {"Groove.kqvp", "Groove.pcm", "Groove.pcf"}) {
        SCOPED_TRACE(theirs);
        TempFolder folder;
        const PatchSet set(folder.path());
        const auto old = set.putOldCompanions();
        {
            const ScriptedSteps scripted;
            ScriptedSteps::failIf = [&](kqv::FileStep step, const std::string& name, const std::string& to) {
                if (step != kqv::FileStep::rename)
                    return 0;
                if (to == "Groove.kqv" && name.find(".n") != std::string::npos)
                    return EIO; // the last placing fails: the others are taken back
                if (name == theirs && to.find(".n") != std::string::npos)
                    theirSafeSave(set.path(theirs));
                return 0;
            };
            kqv::forgetFileAtFault();
            EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(kqv::fileAtFault(), set.path(theirs));
        }
        auto expected = old;
        expected[theirs] = "theirs\n";
        EXPECT_EQ(withoutLeftovers(snapshot(folder.path())), expected);
        // Their file's old one stays aside, named, with the prepared journal.
        bool named = false;
        for (const std::string& name : leftoversIn(folder.path()))
            if (name.back() != 't') {
                EXPECT_EQ(contentOf(folder.file(name)), old.at(theirs));
                named = noteNames(std::string(theirs) + " kept as " + name);
            }
        EXPECT_TRUE(named);
        EXPECT_FALSE(loadSet(set.paths()));
        EXPECT_EQ(errno, kqv::kInterruptedSaveKeptError);
    }

    const SaveSteps steps = stepsOfAPatchSave();
    TempFolder folder;
    const PatchSet set(folder.path());
    std::string aside;
    {
        const ScriptedSteps scripted;
        ScriptedSteps::failIf = [&](kqv::FileStep, const std::string&, const std::string&) {
            if (ScriptedSteps::calls == steps.syncAfterPlacing)
                for (const std::string& name : leftoversIn(folder.path()))
                    if (name.back() == '1') {
                        aside = name;
                        theirSafeSave(folder.file(name));
                    }
            return 0;
        };
        kqv::forgetFileAtFault();
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, EEXIST);
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(kqv::fileAtFault(), folder.file(aside));
    EXPECT_TRUE(noteNames(aside + " is not the file this save set aside, so it stays"));
    EXPECT_EQ(withoutLeftovers(snapshot(folder.path())), set.newFiles());
    EXPECT_EQ(contentOf(folder.file(aside)), "theirs\n");
}

// Names shaped like the leftovers of saves are kept for them: no file of
// that shape is saved, alone or in a set, or loaded.
TEST(FileReplacement, NamesShapedLikeLeftoversAreRefused)
{
    TempFolder folder;
    for (const std::string name : {".kqv~Groove.kqv", ".KQV~0123456789abcdef.j", ".kqv~"}) {
        SCOPED_TRACE(name);
        kqv::forgetFileAtFault();
        EXPECT_FALSE(kqv::replaceFile(folder.file(name).c_str(), "text\n"));
        EXPECT_EQ(errno, kqv::kLeftoverShapedNameError);
        EXPECT_EQ(kqv::fileAtFault(), folder.file(name));
        EXPECT_FALSE(kqv::replaceFiles({{folder.file("Groove.kqv"), "pattern\n"}, {folder.file(name), "text\n"}}));
        EXPECT_EQ(errno, kqv::kLeftoverShapedNameError);
        put(folder.file(name), "planted\n");
        EXPECT_FALSE(loadSet({folder.file(name)}));
        EXPECT_EQ(errno, kqv::kLeftoverShapedNameError);
        fs::remove(folder.file(name));
    }
    // Not even through a link.
    fs::create_symlink(".kqv~x", folder.file("Groove.kqv"));
    EXPECT_FALSE(kqv::replaceFile(folder.file("Groove.kqv").c_str(), "text\n"));
    EXPECT_EQ(errno, kqv::kLeftoverShapedNameError);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Groove.kqv"}));
}

// Two processes save one set: the second waits for the first to end, or
// fails when the first takes longer than it waits, naming the folder; the
// set is never a mix.
TEST(FileReplacement, TwoSavesOfOneSetNeverInterleave)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    {
        PausedProcess first(3, [&] { return kqv::replaceFiles(set.newSet("first")); });
        ASSERT_TRUE(first.waitUntilPaused());
        BackgroundProcess second([&] { return kqv::replaceFiles(set.newSet("second")); });
        EXPECT_TRUE(second.stillRunningAfter(200)) << "the second save did not wait";
        first.resume();
        EXPECT_EQ(first.finished(), 0);
        EXPECT_EQ(second.finished(), 0);
    }
    EXPECT_EQ(snapshot(folder.path()), set.newFiles("second"));
    {
        PausedProcess first(5, [&] { return kqv::replaceFiles(set.newSet("third")); });
        ASSERT_TRUE(first.waitUntilPaused());
        expectASaveToFindTheFolderBusy(set);
        first.resume();
        EXPECT_EQ(first.finished(), 0);
    }
    EXPECT_EQ(snapshot(folder.path()), set.newFiles("third"));
}

// Where the folder cannot be locked, a save there removes nothing that
// might belong to a save running elsewhere.
TEST(FileReplacement, WithoutALockNothingThatMightBeLiveIsRemoved)
{
    TempFolder folder;
    const PatchSet set(folder.path());
    PausedProcess saving(4, [&] { return kqv::replaceFiles(set.newSet("saved")); });
    ASSERT_TRUE(saving.waitUntilPaused());
    kqv::FolderLock::setUnavailableForTests(true);
    EXPECT_TRUE(kqv::replaceFile(folder.file("other.txt").c_str(), "other\n"));
    EXPECT_TRUE(loadSet(set.paths()));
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
    ASSERT_TRUE(runUntilStep(1, [&] { kqv::replaceFile(target.c_str(), "lost\n"); }));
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

} // namespace
