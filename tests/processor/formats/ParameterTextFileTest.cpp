/*
 * Tests the parameter text format, in which each record is a quoted name, '=' and a number.
 * writeParameterFile writes one line per parameter. The readers map each name to a host parameter
 * index and pass on (index, value), always skipping master volume. parse() collects the records of
 * in-memory text. readFile() collects what readParameterFile delivers through its callback and can
 * report its success. Further tests check name lookup, limits on record count and file size,
 * locale independence, and the reset of host parameters to their defaults in HostParameterTable.
 */
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/TextFileIO.h"

#include "CommaLocale.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace kqv;
using kqvtest::CommaLocale;
using kqvtest::TempFolder;

namespace {

using Assignments = std::vector<std::pair<int, float>>;

Assignments parse(const std::string& text)
{
    Assignments out;
    for (const ParameterAssignment& a : parseParameterText(text.data(), text.size()))
        out.emplace_back(a.index, a.value);
    return out;
}

// Pass null as result when the caller checks only the collected pairs.
Assignments readFile(const std::string& path, bool* result = nullptr)
{
    Assignments out;
    const bool ok = readParameterFile([&](int i, float v) { out.emplace_back(i, v); }, path.c_str());
    if (result != nullptr)
        *result = ok;
    return out;
}

// The path is built from __FILE__, so the reference file is looked for in a golden folder beside
// this source file.
std::string goldenPath(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

} // namespace

TEST(ParameterTextFile, DefaultValuesGiveTheReferenceFileByteForByte)
{
    TempFolder folder;
    const std::string path = folder.path("default.kqvp");
    ASSERT_TRUE(writeParameterFile(parameterDefault, path.c_str()));
    const std::string golden = TempFolder::read(goldenPath("default.kqvp"));
    // The size is checked first, so an absent or altered reference fails with this message rather
    // than as a byte mismatch.
    ASSERT_EQ(golden.size(), 3964u) << "reference file missing or changed";
    EXPECT_EQ(TempFolder::read(path), golden);
}

TEST(ParameterTextFile, EveryParameterButMasterVolumeComesBackInIndexOrder)
{
    TempFolder folder;
    const std::string path = folder.path("values.kqvp");
    // Gives values from 0 to 1 in steps of 0.01; for example, i = 3 gives 111 % 101 = 10, which is
    // 0.10.
    auto valueOf = [](int i) { return float((i * 37) % 101) / 100.0f; };
    ASSERT_TRUE(writeParameterFile(valueOf, path.c_str()));

    bool ok = false;
    const Assignments read = readFile(path, &ok);
    EXPECT_TRUE(ok);
    // 165 records, because master volume is written but never read back.
    ASSERT_EQ(read.size(), 165u);
    int expected = 0;
    for (const auto& [index, value] : read) {
        // Steps over master volume, so expected follows the file's index order without it.
        if (expected == kMasterVolumeParameter)
            ++expected;
        EXPECT_EQ(index, expected);
        // The writer prints eight decimals (see "0.50000000" below), so a value read back lies
        // within 6e-8 of the original.
        EXPECT_NEAR(value, valueOf(expected), 6e-8) << "parameter " << index;
        ++expected;
    }
}

// Names match exactly: a change in case or a trailing space gives -1. Param5 maps to 83 and
// Param87 to 165, while Param88 has no index.
TEST(ParameterTextFile, FileNamesStandForHostParameters)
{
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"LT/LC switch", 0},  {"BD level", 6},     {"HC/MA level", 19},  {"CB tuning2", 45},
        {"Flam Amonut", 58},  {"CB/CR select", 54}, {"CH fx", 69},      {"CH tuning", 82},
        {"Param5", 83},       {"Param87", 165},
        {"CB/RI select", 69}, // an old name of the select that lands on the CH fx switch
        {"Master Volume", -1}, {"CR tuning", -1},  {"Param88", -1},     {"bd level", -1},
        {"BD level ", -1},    {"", -1},
    };
    // The length is passed separately, so names need no terminating zero.
    for (const auto& c : cases)
        EXPECT_EQ(parameterIndexOfFileName(c.name, std::strlen(c.name)), c.index) << '"' << c.name << '"';
}

TEST(ParameterTextFile, ReadsWhatIsValidAndSkipsTheRest)
{
    const std::string longName(300, 'x');
    // Taking sizeof - 1 keeps the embedded zero and drops only the final terminator. The record
    // cut by the zero is lost, and the one after it is still read.
    static const char kBinaryZero[] = "\"BD level\"\0 = 0.5\n\"SD level\" = 0.5";
    const struct {
        const char* what;
        std::string text;
        // With the C locale, "0,75" reads as 0. Values outside 0..1 are held to 0 or 1, and
        // non-finite values are dropped. A name longer than the buffer costs only its own record.
        Assignments expected;
    } cases[] = {
        {"CRLF lines", "\"BD level\" = 0.25\r\n\"SD level\" = 0.5\r\n", {{6, 0.25f}, {9, 0.5f}}},
        {"no spaces, no final line end", "\"BD level\"=0.25", {{6, 0.25f}}},
        {"two records on one line", "\"BD level\" = 0.25 \"SD level\" = 0.5", {{6, 0.25f}, {9, 0.5f}}},
        {"sign and exponent", "\"BD level\" = +2.5e-1", {{6, 0.25f}}},
        {"master volume never loads", "\"Master Volume\" = 0.9\n\"BD level\" = 0.1\n", {{6, 0.1f}}},
        {"old select name", "\"CB/RI select\" = 0.3125\n", {{69, 0.3125f}}},
        {"unknown and empty names", "\"Nothing\" = 0.5\n\"\" = 0.5\n\"BD tone\" = 1\n", {{7, 1.0f}}},
        {"line without a quote", "BD level = 1\njunk\n\"SD level\" = 0.2\n", {{9, 0.2f}}},
        {"missing value", "\"BD level\" = \n\"SD level\" = 0.4\n", {{9, 0.4f}}},
        {"missing equals sign", "\"BD level\" 0.3\n\"SD level\" = 0.4\n", {{9, 0.4f}}},
        {"value no number", "\"BD level\" = abc\n\"SD level\" = 0.4\n", {{9, 0.4f}}},
        {"values held to 0..1", "\"BD level\" = 1.5\n\"SD level\" = -2\n", {{6, 1.0f}, {9, 0.0f}}},
        {"non-finite values", "\"BD level\" = nan\n\"SD level\" = inf\n\"CB level\" = 1e999\n", {}},
        {"decimal comma reads as C", "\"BD level\" = 0,75\n\"SD level\" = 0.5\n", {{6, 0.0f}, {9, 0.5f}}},
        {"name beyond the buffer", "\"" + longName + "\" = 0.5\n\"BD decay\" = 0.5\n", {{8, 0.5f}}},
        {"unclosed quote", "\"BD level = 0.5\n", {}},
        {"binary zero", std::string(kBinaryZero, sizeof kBinaryZero - 1), {{9, 0.5f}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << c.what;
}

TEST(ParameterTextFile, ReadsAtMost166Records)
{
    std::string text;
    for (int i = 0; i < 165; ++i)
        text += "\"Unknown\" = 0.5\n";
    // BD level is the 166th record here, so it is still read.
    EXPECT_EQ(parse(text + "\"BD level\" = 0.5\n"), (Assignments{{6, 0.5f}}));
    // The junk line counts as a record, so BD level becomes the 167th and is not read.
    EXPECT_EQ(parse(text + "junk\n\"BD level\" = 0.5\n"), Assignments{});
}

// Texts made to stall a reader end quickly; as files, those larger than any
// parameter file the program writes are refused from their size, unread.
TEST(ParameterTextFile, HostileFilesEndQuickly)
{
    // Each text is checked twice: once through parse(), which has no size limit, and once as a
    // file, which is refused by size alone.
    TempFolder folder;
    std::string names;
    for (int i = 0; i < 165; ++i)
        names += "\"" + std::string(6000, char('a' + i % 26)) + "\" = 0.5\n";
    const struct {
        std::string text;
        Assignments expected;
    } cases[] = {
        {"\"" + std::string(1000000, 'x') + "\" = 0.5\n\"BD level\" = 0.5\n", {{6, 0.5f}}},
        {names + "\"BD level\" = 0.5\n", {{6, 0.5f}}},
        {"\"BD level\" = 0.5\n\"" + std::string(1000000, '='), {{6, 0.5f}}},
        {"\"" + std::string(kMaxParameterFileBytes - 40, 'y') + "\" = 0.5\n\"BD level\" = 0.5\n", {{6, 0.5f}}},
        {std::string(kMaxParameterFileBytes + 1, ' '), {}},
    };
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.expected) << n;
        bool ok = false;
        const Assignments read = readFile(folder.write("hostile" + std::to_string(n++) + ".kqvp", c.text), &ok);
        // A file is read only if its size is at most kMaxParameterFileBytes, so only the final
        // case, one byte over that limit, is refused.
        EXPECT_EQ(ok, c.text.size() <= kMaxParameterFileBytes) << n;
        EXPECT_EQ(read, ok ? c.expected : Assignments{}) << n;
        if (!ok) {
            // The refusal is reported through errno as EFBIG.
            EXPECT_EQ(errno, EFBIG);
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // catches a hang, not slowness
}

TEST(ParameterTextFile, FilesThatCannotBeOpenedApplyNothing)
{
    TempFolder folder;
    // Tests a missing file, the folder itself, and an empty path. Each must fail without calling
    // the callback.
    for (const std::string& path : {folder.path("missing.kqvp"), folder.path(""), std::string()}) {
        bool ok = true;
        EXPECT_TRUE(readFile(path, &ok).empty());
        EXPECT_FALSE(ok) << path;
    }
    // A null path fails even when the callback is empty.
    EXPECT_FALSE(readParameterFile({}, nullptr));
    EXPECT_FALSE(writeParameterFile(parameterDefault, folder.path("no/such/folder.kqvp").c_str()));
}

TEST(ParameterTextFile, NumbersStayInTheCLocaleUnderADecimalCommaLocale)
{
    // Switches the process to a locale that uses a decimal comma, if one is installed.
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    TempFolder folder;
    const std::string path = folder.path("comma.kqvp");
    ASSERT_TRUE(writeParameterFile([](int) { return 0.5f; }, path.c_str()));
    // Writing still uses a point and eight decimals under that locale.
    EXPECT_NE(TempFolder::read(path).find("\"BD level\" = 0.50000000\n"), std::string::npos);
    // Reading also still expects a point.
    EXPECT_EQ(readFile(folder.write("in.kqvp", "\"BD level\" = 0.25\n")), (Assignments{{6, 0.25f}}));
}

TEST(HostParameterTable, ResetSetsEveryFedParameterButMasterVolume)
{
    std::vector<int> seen;
    // The reset must call back once for each fed host parameter except master volume, in index
    // order, with that parameter's parameterDefault value.
    resetParametersToDefaults([&](int i, float v) {
        seen.push_back(i);
        EXPECT_EQ(v, parameterDefault(i)) << i;
    });
    ASSERT_EQ(seen.size(), 165u);
    for (int i = 0, k = 0; i < kFedHostParameterCount; ++i) {
        if (i != kMasterVolumeParameter) {
            EXPECT_EQ(seen[size_t(k++)], i);
        }
    }
    // Declared defaults and initial values differ on purpose.
    EXPECT_EQ(namedHostParameter(5).declaredDefault, 0.75f);
    // Parameter 5 is declared with a default of 0.75 but starts at 0.5.
    EXPECT_EQ(parameterDefault(5), 0.5f);
    // Index 277 still has an id and a name, while index 278 has an empty name.
    EXPECT_STREQ(hostParameterId(277), "param199");
    EXPECT_STREQ(hostParameterName(277), "Param199");
    EXPECT_STREQ(hostParameterName(278), "");
    // Index 166 starts at 0.
    EXPECT_EQ(parameterDefault(166), 0.0f);
}
