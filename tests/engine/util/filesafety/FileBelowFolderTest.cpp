// Reading files below a folder that users fill and share: regular files
// below the folder's real path are read, whatever links lead to them inside
// it, and under every name one file has one identity; pipes, devices, links
// out of the folder and files past the limit are refused, and a FIFO is
// never opened.

#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include "util/filesafety/FileBelowFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kqv::FileBelowStatus;
using kqvtest::TempFolder;

std::vector<std::string> split(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(name.substr(start, slash - start));
    parts.push_back(name.substr(start));
    return parts;
}

class FileBelowFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(data + "/gfx/knob.png", std::ios::binary) << "knob pixels";
        std::ofstream(root.file("secret.txt"), std::ios::binary) << "not the skin's";
        fs::create_symlink("fifo.png", data + "/to-fifo.png");
        fs::create_symlink("/dev/zero", data + "/zero.png");
        fs::create_symlink("/dev/stdin", data + "/stdin.png");
        fs::create_symlink("../secret.txt", data + "/secret.png");
        fs::create_symlink(data + "/gfx/knob.png", data + "/absolute.png");
        fs::create_symlink(".", data + "/a");
        fs::create_symlink("..", data + "/up");
        fs::create_symlink("nowhere.png", data + "/dangling.png");
        fs::create_symlink("data", root.file("data-link"));
    }

    FileBelowStatus read(const std::string& name, std::string& content, const std::string& folder = {},
                         size_t limit = 1024)
    {
        return kqv::readFileBelowFolder(folder.empty() ? data : folder, split(name), limit, content);
    }

    static std::string madeFolder(const std::string& path)
    {
        fs::create_directories(path + "/gfx");
        return path;
    }

    TempFolder root;
    const std::string data = madeFolder(root.file("data"));
    kqvtest::WatchedFifo fifo{data + "/fifo.png"};
};

TEST_F(FileBelowFolderTest, RegularFilesBelowTheFolderAreReadUnderEveryName)
{
    ASSERT_TRUE(fifo.ok());
    const kqv::FileBelowFolder direct(data, {"gfx", "knob.png"});
    ASSERT_TRUE(direct.isOpen());
    EXPECT_EQ(direct.size(), 11u);
    for (const char* name : {"gfx/knob.png", "absolute.png", "a/gfx/knob.png", "a/a/a/a/gfx/knob.png",
                             "up/data/gfx/knob.png"}) {
        SCOPED_TRACE(name);
        std::string content;
        EXPECT_EQ(read(name, content), FileBelowStatus::opened);
        EXPECT_EQ(content, "knob pixels");
        const kqv::FileBelowFolder file(data, split(name));
        EXPECT_EQ(file.identity(), direct.identity()) << "one file, one identity";
    }
    std::string content;
    EXPECT_EQ(read("gfx/knob.png", content, root.file("data-link")), FileBelowStatus::opened)
        << "the folder itself may be reached through a link";
    EXPECT_EQ(read("gfx/knob.png", content, root.file("data-link") + "/"), FileBelowStatus::opened);
}

TEST_F(FileBelowFolderTest, PipesDevicesAndLinksOutOfTheFolderAreRefused)
{
    ASSERT_TRUE(fifo.ok());
    struct Case {
        const char* name;
        FileBelowStatus status;
    };
    const Case cases[] = {
        {"fifo.png", FileBelowStatus::notRegular},
        {"to-fifo.png", FileBelowStatus::notRegular},
        {"a/a/fifo.png", FileBelowStatus::notRegular},
        {"gfx", FileBelowStatus::notRegular},
        {"zero.png", FileBelowStatus::outside},
        {"secret.png", FileBelowStatus::outside},
        {"up/secret.txt", FileBelowStatus::outside},
        {"gfx/../../secret.txt", FileBelowStatus::outside},
        {"dangling.png", FileBelowStatus::unreadable},
        {"missing.png", FileBelowStatus::missing},
        {"missing/knob.png", FileBelowStatus::missing},
        {"gfx/knob.png/x", FileBelowStatus::missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = "left over";
        EXPECT_EQ(read(c.name, content), c.status);
        EXPECT_EQ(content, "");
    }
    std::string content;
    const FileBelowStatus stdinStatus = read("stdin.png", content);
    EXPECT_NE(stdinStatus, FileBelowStatus::opened);
    EXPECT_NE(stdinStatus, FileBelowStatus::missing);
    EXPECT_FALSE(fifo.openedByAReader()) << "a FIFO is refused before it is opened";

    EXPECT_EQ(read("gfx/knob.png", content, data, 10), FileBelowStatus::tooLarge);
    EXPECT_EQ(read("gfx/knob.png", content, data, 11), FileBelowStatus::opened);
    EXPECT_EQ(read("gfx/knob.png", content, root.file("none")), FileBelowStatus::missing);
    EXPECT_EQ(kqv::readFileBelowFolder("", {"gfx", "knob.png"}, 100, content), FileBelowStatus::missing);
    EXPECT_EQ(kqv::readFileBelowFolder(data, {}, 100, content), FileBelowStatus::missing);
    EXPECT_EQ(kqv::readFileBelowFolder(data, {"gfx/knob.png"}, 100, content), FileBelowStatus::outside)
        << "a part holding a separator";
}

} // namespace
