// Replacing files whole: the target holds its old bytes or all the new ones,
// a failure is reported with its reason, and no temporary file stays behind.

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include "util/FileReplacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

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

} // namespace
