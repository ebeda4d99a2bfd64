// Replacing files whole: the target holds its old bytes or all the new ones,
// a failure is reported with its reason, and no temporary file stays behind.
// A set is replaced by renames alone (no hard links): a rename that fails
// part-way, an undo that fails too, and a process that dies between two
// renames all end with the old set whole, at the latest after the next
// replacement or load of the same files.

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include "util/filesafety/FileReplacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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

    // A device is written in place, never replaced by a plain file.
    if (fs::exists("/dev/null")) {
        EXPECT_TRUE(kqv::replaceFile("/dev/null", "gone\n"));
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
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
        {"no path", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errno = -1;
        EXPECT_FALSE(kqv::replaceFile(c.path.c_str(), "text\n"));
        EXPECT_EQ(errno, c.errorNumber);
    }
    EXPECT_FALSE(kqv::replaceFile(nullptr, "text\n"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Folder.kqv"}));
    EXPECT_TRUE(fs::is_empty(folder.file("Folder.kqv")));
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

    EXPECT_FALSE(kqv::replaceFiles({{a, "new pattern\n"}, {b, "new parameters\n"}, {folder.file("Groove.pcm"), "kit"}}));
    EXPECT_EQ(errno, EISDIR);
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

// The file system's renames as a test scripts them: the rename numbered
// `failAt` (from 1) fails, and so does every rename of an old file back
// when `failUndo` is set; at the rename numbered `exitAt` the process ends
// there and then, as a crash would end it.
struct ScriptedRenames {
    static inline int calls = 0;
    static inline int failAt = 0;
    static inline bool failUndo = false;
    static inline int exitAt = 0;

    static int rename(const char* from, const char* to)
    {
        ++calls;
        if (calls == exitAt)
            _exit(0);
        const std::string source = from;
        if (calls == failAt || (failUndo && source.size() > 2 && source.compare(source.size() - 2, 2, ".o") == 0)) {
            errno = EIO;
            return -1;
        }
        return std::rename(from, to);
    }

    ScriptedRenames(int failAtCall, bool failUndoToo = false, int exitAtCall = 0)
    {
        calls = 0;
        failAt = failAtCall;
        failUndo = failUndoToo;
        exitAt = exitAtCall;
        kqv::setRenameFunctionForTests(&ScriptedRenames::rename);
    }
    ~ScriptedRenames() { kqv::setRenameFunctionForTests(nullptr); }
};

// A patch-like set in a folder: two files with old content and one that is
// new (it had no old file).
struct ThreeFiles {
    TempFolder folder;
    std::string a = folder.file("Groove.kqv"), b = folder.file("Groove.pcf"), c = folder.file("Groove.kqvp");

    ThreeFiles()
    {
        put(a, "old pattern\n");
        put(c, "old parameters\n");
    }
    std::vector<kqv::FileContent> newSet() const
    {
        return {{a, "new pattern\n"}, {b, "new automation\n"}, {c, "new parameters\n"}};
    }
    void expectOldSetAndNothingElse() const
    {
        EXPECT_EQ(contentOf(a), "old pattern\n");
        EXPECT_FALSE(fs::exists(b));
        EXPECT_EQ(contentOf(c), "old parameters\n");
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Groove.kqv", "Groove.kqvp"}));
    }
    void expectNewSetAndNothingElse() const
    {
        EXPECT_EQ(contentOf(a), "new pattern\n");
        EXPECT_EQ(contentOf(b), "new automation\n");
        EXPECT_EQ(contentOf(c), "new parameters\n");
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Groove.kqv", "Groove.kqvp", "Groove.pcf"}));
    }
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> found;
        for (const std::string& name : namesIn(folder.path()))
            if (name.rfind(kqv::kTemporaryFileMark, 0) == 0)
                found.push_back(name);
        return found;
    }
};

// Renames of the set: 1 Groove.kqv aside, 2 its new file in place, 3 the
// new Groove.pcf in place, 4 Groove.kqvp aside, 5 its new file in place.
TEST(FileReplacement, ARenameFailingPartWayPutsTheOldSetBackByRenamesAlone)
{
    for (const int failing : {2, 3, 4, 5}) {
        SCOPED_TRACE(failing);
        ThreeFiles set;
        {
            const ScriptedRenames renames(failing);
            EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
            EXPECT_EQ(errno, EIO);
            EXPECT_EQ(kqv::oldFilesKept(), "");
        }
        set.expectOldSetAndNothingElse();
    }
}

TEST(FileReplacement, AnOldFileThatCannotBePutBackIsKeptAndPutBackLater)
{
    ThreeFiles set;
    {
        const ScriptedRenames renames(5, true);
        EXPECT_FALSE(kqv::replaceFiles(set.newSet()));
        EXPECT_EQ(errno, EIO);
    }
    // Both old files are still there, under the names the message gives.
    const std::string kept = kqv::oldFilesKept();
    std::vector<std::string> keptCopies;
    for (const std::string& name : set.leftovers())
        if (name.back() == 'o') {
            keptCopies.push_back(contentOf(set.folder.file(name)));
            EXPECT_NE(kept.find(" kept as " + name), std::string::npos) << kept;
        }
    std::sort(keptCopies.begin(), keptCopies.end());
    EXPECT_EQ(keptCopies, (std::vector<std::string>{"old parameters\n", "old pattern\n"}));
    EXPECT_NE(kept.find("Groove.kqv kept as "), std::string::npos) << kept;
    EXPECT_NE(kept.find("Groove.kqvp kept as "), std::string::npos) << kept;

    // The next load of the set puts it back whole.
    EXPECT_TRUE(kqv::recoverInterruptedReplacements({set.a, set.b, set.c}));
    set.expectOldSetAndNothingElse();
}

TEST(FileReplacement, ASetInterruptedBetweenTwoRenamesIsPutBackByTheNextLoadOrSave)
{
    for (const bool nextIsLoad : {true, false}) {
        SCOPED_TRACE(nextIsLoad ? "load" : "save");
        ThreeFiles set;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const ScriptedRenames renames(0, false, 4);
            kqv::replaceFiles(set.newSet());
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "died at the fourth rename";
        // Half replaced: the first two are new, the third is old.
        EXPECT_EQ(contentOf(set.a), "new pattern\n");
        EXPECT_EQ(contentOf(set.b), "new automation\n");
        EXPECT_EQ(contentOf(set.c), "old parameters\n");
        EXPECT_FALSE(set.leftovers().empty());

        if (nextIsLoad) {
            EXPECT_TRUE(kqv::recoverInterruptedReplacements({set.a, set.b, set.c}));
            set.expectOldSetAndNothingElse();
        }
        ASSERT_TRUE(kqv::replaceFiles(set.newSet()));
        set.expectNewSetAndNothingElse();
    }
}

// A temporary file of a process that died before its rename is removed by
// the next replacement of that file, which succeeds.
TEST(FileReplacement, ATemporaryFileOfADeadProcessDoesNotStopTheNextSave)
{
    TempFolder folder;
    const std::string target = folder.file("live.map");
    put(target, "old map\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const ScriptedRenames renames(0, false, 1);
        kqv::replaceFile(target.c_str(), "lost\n");
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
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
