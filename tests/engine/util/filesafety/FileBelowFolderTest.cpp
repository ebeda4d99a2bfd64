// Reading files below a folder that users fill and share: regular files
// below the folder's real path are read, whatever links lead to them inside
// it, and under every name one file has one identity; pipes, devices, links
// out of the folder and files past the limit are refused, and a FIFO is
// never opened. A folder swapped for a link out of the folder while its
// files are read leads to no file outside. Every case runs twice: with the
// kernel resolving names beneath the folder, and with the walk by hand.
// Most reads are a load of their own (a FolderTree each); reads that share
// one load find the same.

#include "ResolvingTest.h"
#include "support/SwappedEntry.h"
#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include "util/filesafety/FileBelowFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kqv::FileBelowStatus;
using kqvtest::ResolvingTest;
using kqvtest::TempFolder;
using kqvtest::split;

kqv::FileIdentity identityOf(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return {};
    return {uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

kqv::FileIdentity identityOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

class FileBelowFolderTest : public ResolvingTest {
protected:
    void SetUp() override
    {
        ResolvingTest::SetUp();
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
        fs::create_symlink("gfx", data + "/gfx-link");
        fs::create_symlink("../gfx/knob.png", data + "/gfx/again.png");
        fs::create_symlink("loop.png", data + "/loop-back.png");
        fs::create_symlink("loop-back.png", data + "/loop.png");
    }

    FileBelowStatus read(const std::string& name, std::string& content, const std::string& folder = {},
                         size_t limit = 1024)
    {
        kqv::FolderTree tree(folder.empty() ? data : folder);
        return kqv::readFileBelowFolder(tree, split(name), limit, content);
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

TEST_P(FileBelowFolderTest, RegularFilesBelowTheFolderAreReadUnderEveryName)
{
    ASSERT_TRUE(fifo.ok());
    kqv::FolderTree load(data);
    const kqv::FileBelowFolder direct(load, {"gfx", "knob.png"});
    ASSERT_TRUE(direct.isOpen());
    EXPECT_EQ(direct.size(), 11u);
    for (const char* name : {"gfx/knob.png", "absolute.png", "a/gfx/knob.png", "a/a/a/a/gfx/knob.png",
                             "up/data/gfx/knob.png", "gfx-link/knob.png", "gfx/again.png", "a/gfx-link/again.png"}) {
        SCOPED_TRACE(name);
        std::string content;
        EXPECT_EQ(read(name, content), FileBelowStatus::opened);
        EXPECT_EQ(content, "knob pixels");
        const kqv::FileBelowFolder file(load, split(name));
        EXPECT_EQ(file.identity(), direct.identity()) << "one file, one identity";
    }
    EXPECT_EQ(load.foldersOpened(), 1u) << "gfx, once for all names";
    std::string content;
    EXPECT_EQ(read("gfx/knob.png", content, root.file("data-link")), FileBelowStatus::opened)
        << "the folder itself may be reached through a link";
    EXPECT_EQ(read("gfx/knob.png", content, root.file("data-link") + "/"), FileBelowStatus::opened);
}

TEST_P(FileBelowFolderTest, PipesDevicesAndLinksOutOfTheFolderAreRefused)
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
        {"loop.png", FileBelowStatus::overBudget},
        {"a", FileBelowStatus::outside},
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
    kqv::FolderTree none, noPath(""), load(data);
    EXPECT_EQ(kqv::readFileBelowFolder(none, {"gfx", "knob.png"}, 100, content), FileBelowStatus::missing);
    EXPECT_EQ(kqv::readFileBelowFolder(noPath, {"gfx", "knob.png"}, 100, content), FileBelowStatus::missing);
    EXPECT_EQ(kqv::readFileBelowFolder(load, {}, 100, content), FileBelowStatus::missing);
    EXPECT_EQ(kqv::readFileBelowFolder(load, {"gfx/knob.png"}, 100, content), FileBelowStatus::outside)
        << "a part holding a separator";
}

// The folder that holds a name's final entry, for writing it: a link to an
// entry inside gives the target's folder and name, and a missing entry is
// fine, but a link out of the folder is refused.
TEST_P(FileBelowFolderTest, ParentFolderOfAName)
{
    ASSERT_TRUE(fifo.ok());
    struct Case {
        const char* name;
        FileBelowStatus status;
        const char* parent; // below the data folder
        const char* entry;
    };
    const Case cases[] = {
        {"gfx/knob.png", FileBelowStatus::opened, "gfx", "knob.png"},
        {"absolute.png", FileBelowStatus::opened, "gfx", "knob.png"},
        {"gfx/again.png", FileBelowStatus::opened, "gfx", "knob.png"},
        {"a/a/gfx-link", FileBelowStatus::opened, "", "gfx"},
        {"up/data/gfx/knob.png", FileBelowStatus::opened, "gfx", "knob.png"},
        {"Gui.ini", FileBelowStatus::opened, "", "Gui.ini"},
        {"gfx-link/new.ini", FileBelowStatus::opened, "gfx", "new.ini"},
        {"dangling.png", FileBelowStatus::opened, "", "nowhere.png"},
        {"to-fifo.png", FileBelowStatus::opened, "", "fifo.png"},
        {"secret.png", FileBelowStatus::outside, "", ""},
        {"zero.png", FileBelowStatus::outside, "", ""},
        {"up/secret.txt", FileBelowStatus::outside, "", ""},
        {"a", FileBelowStatus::outside, "", ""},
        {"missing/new.ini", FileBelowStatus::missing, "", ""},
        {"gfx/knob.png/new.ini", FileBelowStatus::missing, "", ""},
        {"loop.png", FileBelowStatus::overBudget, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kqv::Folder parent(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); // let go on failure
        std::string entry = "left over";
        kqv::FolderTree load(data);
        EXPECT_EQ(kqv::openParentBelowFolder(load, split(c.name), parent, entry), c.status);
        if (c.status != FileBelowStatus::opened) {
            EXPECT_FALSE(parent.isOpen());
            EXPECT_EQ(entry, "");
            continue;
        }
        ASSERT_TRUE(parent.isOpen());
        EXPECT_EQ(identityOf(parent.descriptor()), identityOf(data + "/" + c.parent));
        EXPECT_EQ(entry, c.entry);
    }
    EXPECT_FALSE(fifo.openedByAReader());
}

// A folder of the data folder and, beside it, a link to a folder outside
// that holds the same names; a thread swaps the two, over and over, while
// the files are read through the folder's name. No file outside is opened
// or read (the outside folder is watched), no content from outside is
// returned, and no parent folder handed out lies outside.
class SwappedFolderTest : public ResolvingTest {
protected:
    struct Case {
        const char* what;
        const char* swapped; // below the data folder
        const char* target;  // of the link swapped with it; "@" stands for the test's folder
        int files;           // read: h/r/p0.png .. h/r/p<files - 1>.png
        // How a read that meets the link is refused: `outside`, or also
        // `unreadable` where the file itself turned into a link as it was opened.
        FileBelowStatus alsoRefusedAs;
    };

    void SetUp() override
    {
        ResolvingTest::SetUp();
        fs::create_directories(data + "/h/r");
        for (int i = 0; i < 16; ++i) {
            std::ofstream(data + "/h/r/p" + std::to_string(i) + ".png", std::ios::binary) << "inside";
            std::ofstream(outside + "/p" + std::to_string(i) + ".png", std::ios::binary) << "outside";
        }
    }

    static std::string madeFolder(const std::string& path)
    {
        fs::create_directories(path);
        return path;
    }

    void readWhileSwapping(const Case& c)
    {
        SCOPED_TRACE(c.what);
        std::string target = c.target;
        if (target[0] == '@')
            target = root.path() + target.substr(1);
        const std::string swapped = data + "/" + c.swapped;
        const std::string link = swapped + "-link";
        fs::create_symlink(target, link);
        const kqv::FileIdentity outsideFolder = identityOf(outside);

        kqvtest::OpenWatch watch(outside);
        ASSERT_TRUE(watch.ok());
        int reads = 0, insideRead = 0, refused = 0, outsideRead = 0, outsideParents = 0;
        std::vector<std::string> otherRefusals;
        {
            kqvtest::EntrySwapper swapper(swapped, link);
            // It ends as soon as both were met; a loaded machine may take long
            // to give the swapper a turn.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while ((reads < 400 || insideRead == 0 || refused == 0) && std::chrono::steady_clock::now() < deadline) {
                const std::vector<std::string> parts = {"h", "r", "p" + std::to_string(reads % c.files) + ".png"};
                std::string content;
                kqv::FolderTree load(data), parentLoad(data);
                const FileBelowStatus status = kqv::readFileBelowFolder(load, parts, 100, content);
                if (status == FileBelowStatus::opened)
                    ++(content == "inside" ? insideRead : outsideRead);
                else if (status == FileBelowStatus::outside || status == c.alsoRefusedAs)
                    ++refused;
                // A name swapped on every look may use up the links a name
                // may follow: refused too, as it should be.
                else if (status != FileBelowStatus::overBudget)
                    otherRefusals.push_back(kqv::describeFileBelowStatus(status));
                kqv::Folder parent;
                std::string name;
                if (kqv::openParentBelowFolder(parentLoad, parts, parent, name) == FileBelowStatus::opened
                    && identityOf(parent.descriptor()) == outsideFolder)
                    ++outsideParents;
                ++reads;
            }
            EXPECT_GT(swapper.swaps(), 0);
            EXPECT_EQ(swapper.error(), 0) << "the file system cannot exchange two names";
        }
        EXPECT_EQ(watch.summary(), "") << "files outside";
        EXPECT_EQ(outsideRead, 0);
        EXPECT_EQ(outsideParents, 0);
        EXPECT_EQ(otherRefusals, std::vector<std::string>{})
            << "a name in the middle of a rename is no missing or unreadable file";
        EXPECT_GT(insideRead, 0) << "the folder was read while in its place";
        EXPECT_GT(refused, 0) << "the link was met while in the folder's place";
        fs::remove(link);
    }

    TempFolder root;
    const std::string data = root.file("data");
    const std::string outside = madeFolder(root.file("outside/r"));
};

TEST_P(SwappedFolderTest, NoFileOutsideIsOpenedThroughAFolderSwappedForALinkOut)
{
    const Case cases[] = {
        {"the file's folder, a relative link", "h/r", "../../outside/r", 16, FileBelowStatus::outside},
        {"the file's folder, an absolute link", "h/r", "@/outside/r", 16, FileBelowStatus::outside},
        {"a folder further up", "h", "../outside", 16, FileBelowStatus::outside},
        {"the file itself", "h/r/p0.png", "@/outside/r/p0.png", 1, FileBelowStatus::unreadable},
    };
    for (const Case& c : cases)
        readWhileSwapping(c);
}

INSTANTIATE_TEST_SUITE_P(Resolution, FileBelowFolderTest, kqvtest::kBothResolutions, kqvtest::resolutionName);
INSTANTIATE_TEST_SUITE_P(Resolution, SwappedFolderTest, kqvtest::kBothResolutions, kqvtest::resolutionName);

} // namespace
