// The lookups of one load below a folder: each folder below is opened once
// for all names (the system is watched for the opens), the folder itself is
// held from the start so that a look-alike put in its place is never read,
// and links cost a bounded amount: 40 follows for one name, a fixed budget
// of links and the names of their targets for the load. Every case runs
// with the kernel resolving names beneath the folder and with the walk by
// hand.

#include "ResolvingTest.h"
#include "support/SwappedEntry.h"
#include "support/TempFolder.h"

#include "util/filesafety/FileBelowFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kqv::FileBelowStatus;
using kqvtest::split;

// How many times the entries of a watched folder, and the folder itself,
// were opened since the last look.
int opens(const kqvtest::OpenWatch& watch)
{
    return std::atoi(watch.summary().c_str());
}

class FolderTreeTest : public kqvtest::ResolvingTest {
protected:
    void SetUp() override
    {
        ResolvingTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(data + "/skin/gfx");
        fs::create_directories(data + "/skin/d");
        std::ofstream(data + "/skin/gfx/knob.png", std::ios::binary) << "knob";
    }
    FileBelowStatus read(kqv::FolderTree& load, const std::string& name, std::string* content = nullptr)
    {
        std::string read;
        const FileBelowStatus status = kqv::readFileBelowFolder(load, split(name), 100, read);
        if (content != nullptr)
            *content = read;
        return status;
    }

    void link(const std::string& name, const std::string& target)
    {
        fs::create_symlink(target, data + "/" + name);
    }

    kqvtest::TempFolder root;
    const std::string data = root.file("data");
};

// 511 names of one file, through links and "..", give it from one folder
// opened once; the data folder itself is not opened again.
TEST_P(FolderTreeTest, EachFolderIsOpenedOncePerLoad)
{
    link("skin/to-gfx", "gfx");
    link("skin/up", "..");
    std::vector<std::string> names;
    for (int i = 0; i < 511; ++i) {
        link("skin/gfx/p" + std::to_string(i) + ".png", "../gfx/knob.png");
        const std::string picture = "p" + std::to_string(i) + ".png";
        const char* ways[] = {"skin/gfx/", "skin/to-gfx/", "skin/up/skin/gfx/"};
        names.push_back(ways[i % 3] + picture);
    }
    kqv::FolderTree load(data);
    const kqvtest::OpenWatch top(data), skin(data + "/skin");
    ASSERT_TRUE(top.ok() && skin.ok());
    for (const std::string& name : names) {
        std::string content;
        ASSERT_EQ(read(load, name, &content), FileBelowStatus::opened) << name;
        EXPECT_EQ(content, "knob");
    }
    EXPECT_EQ(opens(top), 1) << "skin";
    EXPECT_EQ(opens(skin), 2) << "skin itself and gfx";
    EXPECT_EQ(load.foldersOpened(), 2u);

    kqv::FolderTree another(data);
    EXPECT_EQ(read(another, names[0]), FileBelowStatus::opened);
    EXPECT_EQ(opens(top), 2) << "a new load opens the folder and skin anew";
}

// The data folder renamed and a look-alike put in its place, after the load
// started: the load goes on in the folder it holds, and reads nothing of
// the look-alike, nor of the look-alike's folders.
TEST_P(FolderTreeTest, ALookAlikeSwappedInAfterTheStartIsNeverRead)
{
    std::ofstream(data + "/Gui.ini") << "held";
    kqv::FolderTree load(data);
    EXPECT_EQ(read(load, "skin/gfx/knob.png"), FileBelowStatus::opened);

    fs::rename(data, root.file("data-held"));
    fs::create_directories(data + "/skin/gfx");
    std::ofstream(data + "/skin/gfx/knob.png") << "look-alike";
    std::ofstream(data + "/skin/gfx/new.png") << "look-alike";
    std::ofstream(data + "/Gui.ini") << "look-alike";
    const kqvtest::OpenWatch top(data), gfx(data + "/skin/gfx");
    ASSERT_TRUE(top.ok() && gfx.ok());

    std::string content;
    EXPECT_EQ(read(load, "Gui.ini", &content), FileBelowStatus::opened);
    EXPECT_EQ(content, "held");
    EXPECT_EQ(read(load, "skin/gfx/knob.png", &content), FileBelowStatus::opened);
    EXPECT_EQ(content, "knob");
    EXPECT_EQ(read(load, "skin/gfx/new.png"), FileBelowStatus::missing);
    EXPECT_EQ(top.summary(), "");
    EXPECT_EQ(gfx.summary(), "");
}

// A chain of links, each to the next: one name follows at most 40.
TEST_P(FolderTreeTest, ANameFollowsAtMostFortyLinks)
{
    for (int i = 0; i < 41; ++i)
        link("skin/l" + std::to_string(i), i == 40 ? "gfx/knob.png" : "l" + std::to_string(i + 1));
    kqv::FolderTree load(data);
    EXPECT_EQ(read(load, "skin/l1"), FileBelowStatus::opened) << "40 links";
    EXPECT_EQ(read(load, "skin/l0"), FileBelowStatus::overBudget) << "41 links";
    EXPECT_STREQ(kqv::describeFileBelowStatus(FileBelowStatus::overBudget), "too many links or folders");
}

// Names whose links walk far: the load's budget is spent on the first
// ones, which are read; those past it are refused, while names that need
// no link are still read, before and after.
TEST_P(FolderTreeTest, LinksWalkedByTheLoadStopAtItsBudget)
{
    std::string walk;
    for (int i = 0; i < 50; ++i)
        walk += "d/../";
    walk += "gfx/knob.png";
    // A name costs its link and the names of the link's target.
    const size_t cost = 1 + 2 * 50 + 2;
    for (int i = 0; i < 20; ++i)
        link("skin/w" + std::to_string(i), walk);
    kqv::FolderTree load(data, {40, 1000, 64});
    EXPECT_EQ(read(load, "skin/gfx/knob.png"), FileBelowStatus::opened);
    std::vector<FileBelowStatus> walked;
    for (int i = 0; i < 20; ++i)
        walked.push_back(read(load, "skin/w" + std::to_string(i)));
    const size_t withinBudget = 1000 / cost;
    for (size_t i = 0; i < walked.size(); ++i)
        EXPECT_EQ(walked[i], i < withinBudget ? FileBelowStatus::opened : FileBelowStatus::overBudget)
            << "skin/w" << i;
    EXPECT_EQ(read(load, "skin/gfx/knob.png"), FileBelowStatus::opened);
    EXPECT_LE(load.stepsTaken(), 1000u);
}

// Folders opened by one load are held to its budget: a name that needs
// one more is refused, names in the folders held are still read.
TEST_P(FolderTreeTest, TheFoldersOfALoadAreHeldToItsBudget)
{
    for (int i = 0; i < 4; ++i) {
        fs::create_directories(data + "/f" + std::to_string(i));
        std::ofstream(data + "/f" + std::to_string(i) + "/x.png") << "x";
    }
    kqv::FolderTree load(data, {40, 1000, 2});
    EXPECT_EQ(read(load, "f0/x.png"), FileBelowStatus::opened);
    EXPECT_EQ(read(load, "f1/x.png"), FileBelowStatus::opened);
    EXPECT_EQ(read(load, "f2/x.png"), FileBelowStatus::overBudget);
    EXPECT_EQ(read(load, "f0/x.png"), FileBelowStatus::opened);
    EXPECT_EQ(load.foldersOpened(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Resolution, FolderTreeTest, kqvtest::kBothResolutions, kqvtest::resolutionName);

} // namespace
