/*
 * These tests cover the automation file format. Writing emits one pattern's points as a count line
 * followed by "parameter pattern step value" lines. Parsing turns such text back into points,
 * skipping records that are out of range and stopping at a bad record, the count or the table's
 * capacity. Reading a file is refused when the file exceeds a byte limit. Replacing merges loaded
 * points into a table under one target pattern.
 */
#include "processor/formats/AutomationFile.h"

#include "CommaLocale.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace kqv;
using kqvtest::TempFolder;

namespace {

// (parameter, step, value): what a load keeps of a record.
using Record = std::tuple<int, int, float>;

// Drops each parsed point's pattern field, so the cases compare only parameter, step and value;
// any pattern number in the text is accepted.
std::vector<Record> parse(const std::string& text)
{
    std::vector<Record> out;
    for (const AutomationPoint& p : parseAutomationText(text.data(), text.size()))
        out.emplace_back(p.parameter, p.step, p.value);
    return out;
}

// Builds points in field order parameter, pattern, step, value with pattern 0; callers set the
// pattern where it matters.
std::vector<AutomationPoint> points(std::initializer_list<Record> records)
{
    std::vector<AutomationPoint> out;
    for (const Record& r : records)
        out.push_back({std::get<0>(r), 0, std::get<1>(r), std::get<2>(r)});
    return out;
}

// Checks all four fields of one table slot and names the slot in any failure.
void expectPoint(const AutomationTable& table, int slot, int parameter, int pattern, int step, float value)
{
    const AutomationPoint& p = table.points[slot];
    EXPECT_EQ(p.parameter, parameter) << "slot " << slot;
    EXPECT_EQ(p.pattern, pattern) << "slot " << slot;
    EXPECT_EQ(p.step, step) << "slot " << slot;
    EXPECT_EQ(p.value, value) << "slot " << slot;
}

} // namespace

// Only the slots below the table's count are searched for the pattern, and a freed slot is still
// written, as parameter -1. The pattern-7 point is left out, so the count line reads 3.
TEST(AutomationFile, WritesThePatternsSearchedPointsFreeOnesIncluded)
{
    auto table = std::make_unique<AutomationTable>();
    table->insertPoint(34, 5, 0, 0.25f);
    table->insertPoint(7, 6, 1, 0.5f);
    table->insertPoint(35, 5, 3, 0.125f);
    table->insertPoint(36, 5, 31, 1.0f);
    table->freePatternParameter(35, 5);       // freed, keeps its pattern and step
    // Assigning the slot directly bypasses insertPoint, so the count stays at 4 and the write
    // never reaches slot 10.
    table->points[10] = {8, 5, 2, 0.5f};      // beyond the searched count

    TempFolder folder;
    const std::string path = folder.path("a.pcf");
    ASSERT_TRUE(writeAutomationFile(*table, 5, path.c_str()));
    EXPECT_EQ(TempFolder::read(path), "3\n34 5 0 0.250000\n-1 5 3 0.125000\n36 5 31 1.000000\n");

    // A pattern with no points still gives a valid file holding only a zero count.
    ASSERT_TRUE(writeAutomationFile(*table, 9, path.c_str()));
    EXPECT_EQ(TempFolder::read(path), "0\n");
    EXPECT_FALSE(writeAutomationFile(*table, 5, folder.path("no/folder.pcf").c_str()));
}

TEST(AutomationFile, ReadsCompleteRecordsUpToTheCount)
{
    // The count caps how many records are taken, a malformed record ends the read, and a record
    // out of range is skipped without ending it. Values are clamped to -1..1.
    const struct {
        const char* what;
        std::string text;
        std::vector<Record> expected;
    } cases[] = {
        {"two records", "2\n34 5 0 0.250000\n35 5 1 0.5\n", {{34, 0, 0.25f}, {35, 1, 0.5f}}},
        {"CRLF lines", "2\r\n34 5 0 0.25\r\n35 5 1 0.5\r\n", {{34, 0, 0.25f}, {35, 1, 0.5f}}},
        {"count below the records", "1\n34 5 0 0.25\n35 5 1 0.5\n", {{34, 0, 0.25f}}},
        {"count above the records", "3\n34 5 0 0.25\n", {{34, 0, 0.25f}}},
        {"count no number", "x\n34 5 0 0.25\n", {}},
        {"negative count", "-4\n34 5 0 0.25\n", {}},
        {"count in the billions, junk after", "2000000000\n34 5 0 0.25\n1 2 junk 3 4\n", {{34, 0, 0.25f}}},
        {"short record stops the read", "3\n34 5 0 0.25\n35 5 x\n36 5 2 0.5\n", {{34, 0, 0.25f}}},
        {"free slot", "1\n-1 5 3 0.000000\n", {{-1, 3, 0.0f}}},
        {"out of range records dropped",
         "6\n256 5 0 0.5\n-2 5 0 0.5\n1 5 32 0.5\n2 5 -1 0.5\n3 5 1 nan\n255 5 31 0.5\n",
         {{255, 31, 0.5f}}},
        {"values held to -1..1", "3\n1 5 0 7.5\n2 5 0 -0.5\n3 5 0 -1e30\n", {{1, 0, 1.0f}, {2, 0, -0.5f}, {3, 0, -1.0f}}},
        {"any pattern field", "1\n4 99999 2 0.5\n", {{4, 2, 0.5f}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << c.what;
}

// Both the count and the records outnumber the table, so the result is cut at kCapacity.
TEST(AutomationFile, ReadsAtMostATablesWorthOfRecords)
{
    std::string text = "5000\n";
    for (int i = 0; i < 2000; ++i)
        text += "1 0 3 0.5\n";
    EXPECT_EQ(parseAutomationText(text.data(), text.size()).size(), size_t(AutomationTable::kCapacity));
}

// Pattern 9 holds slots 0 and 2. Replacing frees both and then fills free slots in index order
// before appending: 5 goes to slot 0, 6 to slot 2, and 7 is appended at slot 3, giving a count of
// 4.
TEST(AutomationFile, ReplacingAPatternFreesItsPointsAndFillsFreeSlotsFirst)
{
    auto table = std::make_unique<AutomationTable>();
    table->insertPoint(1, 9, 0, 0.1f);
    table->insertPoint(2, 3, 0, 0.2f);
    table->insertPoint(3, 9, 1, 0.3f);

    // Points saved from pattern 5 become points of pattern 9.
    std::vector<AutomationPoint> loaded = points({{5, 2, 0.5f}, {6, 3, 0.6f}, {7, 4, 0.7f}});
    for (AutomationPoint& p : loaded)
        p.pattern = 5;
    replacePatternAutomation(*table, 9, loaded);
    EXPECT_EQ(table->count, 4);
    expectPoint(*table, 0, 5, 9, 2, 0.5f);
    expectPoint(*table, 1, 2, 3, 0, 0.2f);
    expectPoint(*table, 2, 6, 9, 3, 0.6f);
    expectPoint(*table, 3, 7, 9, 4, 0.7f);

    // A free record leaves its slot free for the next one; no records empty
    // the pattern.
    replacePatternAutomation(*table, 9, points({{-1, 1, 0.0f}, {8, 5, 0.8f}}));
    EXPECT_EQ(table->count, 4);
    expectPoint(*table, 0, 8, 9, 5, 0.8f);
    EXPECT_TRUE(table->points[2].isFree() && table->points[3].isFree());
    replacePatternAutomation(*table, 9, {});
    // An empty replacement frees point 8 in slot 0 but leaves pattern 3's point in slot 1.
    EXPECT_FALSE(table->findAutomationPoint(8, 9));
    EXPECT_FALSE(table->points[1].isFree());

    // The pattern is held to the pattern range.
    replacePatternAutomation(*table, 500, points({{4, 0, 0.4f}}));
    // 500 is clamped to 127, the highest pattern.
    EXPECT_TRUE(table->findAutomationPoint(4, 127));
}

// Every slot holds a pattern-1 point, so pattern 2 finds no free slot and both of its points are
// dropped. Replacing pattern 1 frees every slot and refills from slot 0.
TEST(AutomationFile, AFullTableDropsWhatFindsNoSlot)
{
    auto table = std::make_unique<AutomationTable>();
    for (int i = 0; i < AutomationTable::kCapacity; ++i)
        table->insertPoint(i % 166, 1, i % 32, 0.5f);
    replacePatternAutomation(*table, 2, points({{1, 0, 0.1f}, {2, 0, 0.2f}}));
    EXPECT_EQ(table->count, AutomationTable::kCapacity);
    EXPECT_FALSE(table->findAutomationPoint(1, 2));

    replacePatternAutomation(*table, 1, points({{1, 0, 0.1f}, {2, 0, 0.2f}}));
    expectPoint(*table, 0, 1, 1, 0, 0.1f);
    expectPoint(*table, 1, 2, 1, 0, 0.2f);
    for (int i = 2; i < AutomationTable::kCapacity; ++i)
        ASSERT_TRUE(table->points[i].isFree()) << i;

    // A count from a damaged state never makes it look beyond the table.
    table->count = 1 << 30;
    replacePatternAutomation(*table, 1, points({{3, 0, 0.3f}}));
    // Even with this count the search starts at slot 0 and the point lands there.
    expectPoint(*table, 0, 3, 1, 0, 0.3f);
}

TEST(AutomationFile, HostileFilesEndQuicklyAndMissingOnesReadNothing)
{
    TempFolder folder;
    std::string records = "2147483647\n";
    while (records.size() < 800000)
        records += "1 2 3 0.5\r\n";
    std::string junk = "2147483647\n";
    while (junk.size() < 800000)
        junk += "1 2 3 4e99999 -5 6 7 0x8p1 ";
    const std::string recordsPath = folder.write("records.pcf", records);
    const std::string junkPath = folder.write("junk.pcf", junk);

    // As files they are larger than any automation file and refused unread;
    // the parser takes them as texts.
    const auto start = std::chrono::steady_clock::now();
    // Both texts declare a count of 2147483647. The records text stops at capacity, while the junk
    // text yields no point at all.
    EXPECT_EQ(parseAutomationText(records.data(), records.size()).size(), size_t(AutomationTable::kCapacity));
    EXPECT_TRUE(parseAutomationText(junk.data(), junk.size()).empty());
    // The vector is pre-filled so the test can see that a failed read empties it.
    std::vector<AutomationPoint> read(3, AutomationPoint{1, 2, 3, 4.0f});
    // errno is cleared first so that the EFBIG checked next comes from this read.
    errno = 0;
    EXPECT_FALSE(readAutomationFile(read, recordsPath.c_str()));
    EXPECT_EQ(errno, EFBIG);
    read.assign(3, AutomationPoint{1, 2, 3, 4.0f});
    errno = 0;
    EXPECT_FALSE(readAutomationFile(read, junkPath.c_str()));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(read.empty());
    // A file exactly kMaxAutomationFileBytes long is accepted, so the limit is inclusive. The cut
    // may end mid-record, yet the file still fills the capacity.
    EXPECT_TRUE(readAutomationFile(read, folder.write("fits.pcf", records.substr(0, kMaxAutomationFileBytes)).c_str()));
    EXPECT_EQ(read.size(), size_t(AutomationTable::kCapacity));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // catches a hang, not slowness

    read.assign(3, AutomationPoint{1, 2, 3, 4.0f});
    // A missing file fails and still leaves the vector empty.
    EXPECT_FALSE(readAutomationFile(read, folder.path("missing.pcf").c_str()));
    EXPECT_TRUE(read.empty());
}

TEST(AutomationFile, NumbersStayInTheCLocaleUnderADecimalCommaLocale)
{
    kqvtest::CommaLocale locale;
    // Without a comma locale the test cannot show anything, so it is skipped rather than passed.
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    auto table = std::make_unique<AutomationTable>();
    table->insertPoint(34, 5, 0, 0.25f);
    TempFolder folder;
    const std::string path = folder.path("comma.pcf");
    ASSERT_TRUE(writeAutomationFile(*table, 5, path.c_str()));
    // The written value keeps its decimal point although the process locale uses a comma.
    EXPECT_EQ(TempFolder::read(path), "1\n34 5 0 0.250000\n");
    EXPECT_EQ(parse("1\n34 5 0 0.75\n"), (std::vector<Record>{{34, 0, 0.75f}}));
}
