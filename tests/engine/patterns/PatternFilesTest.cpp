/*
 * Tests the pattern text file and kit file readers and writers against real files in a fresh
 * temporary folder. A pattern file is a header line of version, length, shuffle and scale,
 * followed by one line of kRowCount numbers per step. Reading fills only what the file holds and
 * leaves the rest of the Pattern as it was, so most tests start from markedPattern and compare
 * against a copy. A kit file holds one quoted path per part. Oversized input, junk, failed opens
 * and failed writes check that both readers stay inside their buffers and report failure without
 * touching them.
 */
#include "patterns/KitFile.h"
#include "patterns/Pattern.h"
#include "support/GuardedPattern.h"
#include "patterns/PatternTextFile.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace kqv;
namespace fs = std::filesystem;

namespace {

using Kit = char[kPartCount][kKitPathSize];

// Each test gets its own folder, removed afterwards, so file names can repeat across tests and
// across cases within a test.
class PatternFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the template is copied into a writable
        // NUL-terminated buffer; the test stops if the folder cannot be made.
        std::string pattern = (fs::temp_directory_path() / "kqv_patternfiles_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
    }
    void TearDown() override
    {
        // Errors are collected rather than thrown, so a failed cleanup cannot abort the test run.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string pathOf(const std::string& name) const { return (dir / name).string(); }

    std::string writeText(const std::string& name, const std::string& content) const
    {
        const std::string path = pathOf(name);
        // Binary mode keeps the bytes exactly, so the CRLF and embedded-NUL cases reach the reader
        // as written.
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }

    std::string readText(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

// Steps numbered so every byte differs, with a header that a file never sets.
Pattern markedPattern()
{
    // Header values differ from the Pattern defaults, and row 0 of step 0 is 40, which
    // ReadingRules uses as its kept marker. The largest byte, step 31 row 12, is 31 × 5 + 12 + 40
    // = 207, still within uint8_t.
    Pattern p;
    p.length = 16;
    p.shuffle = 7;
    p.scale = 3;
    p.shuffleOn = 1;
    p.flam = 100;
    p.spare = 9;
    for (int i = 0; i < kMaxPatternSteps; ++i) {
        for (int r = 0; r < kRowCount; ++r)
            p.steps[i].rows[r] = uint8_t(i * 5 + r + 40);
        p.steps[i].spare = uint8_t(250 - i);
    }
    return p;
}

// Repeats value in every row, with spaces between and end after the last; an empty end leaves the
// line unterminated.
std::string stepLine(int value, const char* end = "\n")
{
    std::string line;
    for (int r = 0; r < kRowCount; ++r)
        line += std::to_string(value) + (r + 1 < kRowCount ? " " : end);
    return line;
}

using kqvtest::GuardedPattern;

// Deterministic junk from a linear congruential generator: each byte is the top 8 bits of the next
// state, so a seed always gives the same bytes.
std::string junkBytes(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

// Overwrites every byte, so no entry is NUL-terminated until a reader writes one.
void fillKit(Kit& kit, char filler)
{
    std::memset(kit, filler, sizeof(Kit));
}

} // namespace

TEST_F(PatternFilesTest, WritesHeaderAndTheStepsWithinTheLength)
{
    Pattern p;
    p.length = 3;
    p.shuffle = 20;
    p.scale = 1;
    p.shuffleOn = 0; // told by the header: 103
    p.flam = 33;
    // Rows appear in the file in row-index order, as the expected lines show: AC first, BD second,
    // CH twelfth and PCFRow last.
    p.steps[0].rows[BD] = 1;
    p.steps[0].rows[SD] = 2;
    p.steps[0].rows[CH] = 5; // on with the flam flag
    p.steps[0].spare = 77;   // not written
    p.steps[1].rows[AC] = 2;
    p.steps[2].rows[PCFRow] = 1;
    p.steps[2].rows[OH] = 255;
    p.steps[3].rows[BD] = 1; // beyond the length

    const std::string path = pathOf("three.kqv");
    ASSERT_EQ(writePatternTextFile(p, path.c_str()), 1);
    // The header is 103 because shuffleOn is 0. Flam and the spare bytes never appear, and only
    // three step lines are written even though step 3 has content.
    EXPECT_EQ(readText(path), "103 3 20 1\n"
                              "0 1 2 0 0 0 0 0 0 0 0 5 0\n"
                              "2 0 0 0 0 0 0 0 0 0 0 0 0\n"
                              "0 0 0 0 0 0 0 0 0 0 255 0 1\n");

    // Reading it back keeps what the file does not hold.
    Pattern target = markedPattern();
    const Pattern before = target;
    ASSERT_EQ(readPatternTextFile(target, path.c_str()), 1);
    EXPECT_EQ(target.length, 3);
    EXPECT_EQ(target.shuffle, 20);
    EXPECT_EQ(target.scale, 1);
    EXPECT_EQ(target.shuffleOn, 0);
    // Flam is not in the file, so the reader keeps markedPattern's 100 instead of the 33 that was
    // written.
    EXPECT_EQ(target.flam, 100);
    EXPECT_EQ(target.spare, before.spare);
    for (int i = 0; i < kMaxPatternSteps; ++i) {
        for (int r = 0; r < kRowCount; ++r)
            EXPECT_EQ(target.steps[i].rows[r], i < 3 ? p.steps[i].rows[r] : before.steps[i].rows[r])
                << i << " " << r;
        EXPECT_EQ(target.steps[i].spare, before.steps[i].spare);
    }
}

// The header tells the shuffle switch: 102 on, 103 off, both still a
// header to a reader that knows only 101. A 101 header (older files) keeps
// the record's switch, whichever it is.
TEST_F(PatternFilesTest, TheHeaderTellsTheShuffleSwitch)
{
    Pattern p;
    p.length = 1;
    p.shuffle = 24;
    p.scale = 2;
    // The writer picks 102 or 103 from shuffleOn alone; length, shuffle and scale follow as plain
    // numbers.
    for (const int8_t on : {int8_t(0), int8_t(1)}) {
        p.shuffleOn = on;
        EXPECT_EQ(patternFileText(p), std::string(on ? "102" : "103") + " 1 24 2\n0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    }
    struct Case {
        const char* firstLine;
        int8_t before, after;
    };
    // Per the table, 102 turns the switch on, 103 turns it off, and 101 leaves whichever value was
    // already there; the 104 case only shows an on switch staying on.
    const Case cases[] = {
        {"101 1 24 2\n", 0, 0}, {"101 1 24 2\n", 1, 1}, {"102 1 24 2\n", 0, 1},
        {"102 1 24 2\n", 1, 1}, {"103 1 24 2\n", 1, 0}, {"104 1 24 2\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstLine) + " on " + std::to_string(c.before));
        // The step line starts with 1, so row AC of step 0 proves the body was read after every
        // kind of header.
        const std::string path = writeText("swing.kqv", std::string(c.firstLine) + "1 0 0 0 0 0 0 0 0 0 0 0 0\n");
        Pattern target;
        target.shuffleOn = c.before;
        ASSERT_EQ(readPatternTextFile(target, path.c_str()), 1);
        EXPECT_EQ(target.shuffleOn, c.after);
        EXPECT_EQ(target.shuffle, 24);
        EXPECT_EQ(target.length, 1);
        EXPECT_EQ(target.steps[0].rows[AC], 1);
    }
}

TEST_F(PatternFilesTest, WriterHoldsABadHeaderToItsRanges)
{
    struct Case {
        int length, shuffle, scale;
        const char* header;
        int lines;
    };
    // The writer clamps length to 1..32, shuffle to 0..127 and scale to 0..3. Length 100 writes
    // 32, −5 writes 1, scale 9 writes 3, and shuffle −128 writes 0.
    const Case cases[] = {
        {100, 127, 3, "103 32 127 3\n", 32}, // never more than the record's 32 steps
        {33, 0, 0, "103 32 0 0\n", 32},
        {0, -3, 9, "103 1 0 3\n", 1},
        {-5, -128, -1, "103 1 0 0\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Pattern p;
        p.length = int8_t(c.length);
        p.shuffle = int8_t(c.shuffle);
        p.scale = int8_t(c.scale);
        const std::string path = pathOf("bad.kqv");
        ASSERT_EQ(writePatternTextFile(p, path.c_str()), 1);
        const std::string text = readText(path);
        EXPECT_EQ(text.substr(0, std::strlen(c.header)), c.header);
        // The newline count is the header plus one line per clamped step, so length 100 must stop
        // at 32 step lines.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines + 1);
    }
}

TEST_F(PatternFilesTest, FullPatternRoundTrips)
{
    Pattern p = markedPattern();
    p.length = 32;
    const std::string path = pathOf("full.kqv");
    ASSERT_EQ(writePatternTextFile(p, path.c_str()), 1);
    Pattern back;
    // Fields the file does not carry are preset to the source's values so that a whole-record
    // memcmp can compare. markedPattern's shuffleOn is 1, so the 102 header sets it anyway.
    back.shuffleOn = p.shuffleOn;
    back.flam = p.flam;
    back.spare = p.spare;
    for (int i = 0; i < kMaxPatternSteps; ++i)
        back.steps[i].spare = p.steps[i].spare;
    ASSERT_EQ(readPatternTextFile(back, path.c_str()), 1);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof(Pattern)), 0);
}

TEST_F(PatternFilesTest, ReadingRules)
{
    struct Case {
        const char* name;
        std::string content;
        int length, shuffle, scale;
        int firstValue; // row 0 of step 0 afterwards
    };
    const int kept = 40; // markedPattern's row 0 of step 0
    // The expected length is the number of step lines read, not the header's length, and it is 1
    // when none are read. Shuffle and scale come from the header, clamped, and stay 7 and 3 when
    // there is no header. Values keep their low byte, so 257 reads 1 and -1 reads 255. A 250
    // header is accepted, and its two lines give length 2.
    const Case cases[] = {
        {"headerless lines", [] {
             std::string s;
             for (int i = 0; i < 8; ++i)
                 s += stepLine(1);
             return s;
         }(), 8, 7, 3, 1},
        {"header only", "101 16 0 2\n", 1, 0, 2, kept},
        {"empty file", "", 1, 7, 3, kept},
        {"whitespace only", " \n\r\n\t", 1, 7, 3, kept},
        {"text file", "hello world\n", 1, 7, 3, kept},
        {"any version above 101", "250 4 10 1\n" + stepLine(2) + stepLine(2), 2, 10, 1, 2},
        {"header values clamped high", "101 3 200 9\n" + stepLine(1), 1, 127, 3, 1},
        {"header values clamped low", "101 3 -5 -1\n" + stepLine(1), 1, 0, 0, 1},
        {"no final newline", "101 3 5 0\n" + stepLine(1) + stepLine(2, ""), 2, 5, 0, 1},
        {"bytes keep their low 8 bits", "101 2 7 3\n" + stepLine(257) + stepLine(-1), 2, 7, 3, 1},
        {"garbage token stops reading", "101 4 0 2\n" + stepLine(1) + "x" + stepLine(1) + stepLine(1),
         1, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeText("case.kqv", c.content);
        Pattern p = markedPattern();
        const Pattern before = p;
        ASSERT_EQ(readPatternTextFile(p, path.c_str()), 1);
        EXPECT_EQ(p.length, c.length);
        EXPECT_EQ(p.shuffle, c.shuffle);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.steps[0].rows[0], c.firstValue);
        EXPECT_EQ(p.shuffleOn, before.shuffleOn);
        EXPECT_EQ(p.flam, before.flam);
        // Steps beyond the lines read keep their content.
        const int stepsRead = c.firstValue == kept ? 0 : c.length;
        EXPECT_EQ(std::memcmp(&p.steps[stepsRead], &before.steps[stepsRead],
                              sizeof(PatternStep) * size_t(kMaxPatternSteps - stepsRead)),
                  0);
    }
}

TEST_F(PatternFilesTest, ShortLineTakesThePreviousLinesValuesForMissingRows)
{
    // A number broken off mid-line: the line counts, its missing rows repeat
    // the previous line, and reading stops there.
    const std::string path = writeText("short.kqv", "101 8 0 2\n" + stepLine(3) + "1 2 oops 4\n" + stepLine(9));
    Pattern p = markedPattern();
    ASSERT_EQ(readPatternTextFile(p, path.c_str()), 1);
    // The broken line is the second and last step read, so length is 2 and the stepLine(9) line is
    // never reached.
    EXPECT_EQ(p.length, 2);
    EXPECT_EQ(p.steps[1].rows[0], 1);
    EXPECT_EQ(p.steps[1].rows[1], 2);
    for (int r = 2; r < kRowCount; ++r)
        EXPECT_EQ(p.steps[1].rows[r], 3) << r;

    // The same at the end of the file; the first line's missing rows are 0.
    const std::string single = writeText("single.kqv", "4 5");
    Pattern q = markedPattern();
    ASSERT_EQ(readPatternTextFile(q, single.c_str()), 1);
    EXPECT_EQ(q.length, 1);
    EXPECT_EQ(q.steps[0].rows[0], 4);
    EXPECT_EQ(q.steps[0].rows[1], 5);
    EXPECT_EQ(q.steps[0].rows[2], 0);
}

TEST_F(PatternFilesTest, CrlfReadsLikeLf)
{
    std::string lf = "101 5 64 0\n";
    for (int i = 0; i < 5; ++i)
        lf += stepLine(i);
    std::string crlf;
    // Every LF becomes CRLF, including the one ending the header.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    Pattern fromLf = markedPattern();
    Pattern fromCrlf = markedPattern();
    ASSERT_EQ(readPatternTextFile(fromLf, writeText("lf.kqv", lf).c_str()), 1);
    ASSERT_EQ(readPatternTextFile(fromCrlf, writeText("crlf.kqv", crlf).c_str()), 1);
    EXPECT_EQ(fromLf.length, 5);
    EXPECT_EQ(fromLf.steps[4].rows[12], 4);
    // The whole records match, so a CR is neither stored nor treated as a stop.
    EXPECT_EQ(std::memcmp(&fromLf, &fromCrlf, sizeof(Pattern)), 0);
}

TEST_F(PatternFilesTest, ManyLinesFillThe32StepsAndNothingBeyond)
{
    std::string text = "101 40 0 2\n";
    for (int i = 0; i < 40; ++i)
        text += stepLine(i + 1);
    // Guard bytes around the record catch any write past step 31 from a file with 40 lines.
    GuardedPattern g(markedPattern());
    ASSERT_EQ(readPatternTextFile(g.pattern, writeText("forty.kqv", text).c_str()), 1);
    EXPECT_EQ(g.pattern.length, 32);
    EXPECT_EQ(g.pattern.steps[31].rows[0], 32);
    EXPECT_EQ(g.pattern.steps[31].rows[12], 32);
    EXPECT_TRUE(g.guardsIntact());
}

TEST_F(PatternFilesTest, HostileFilesStayInsideTheRecord)
{
    std::string manyLines;
    for (int i = 0; i < 10000; ++i)
        manyLines += stepLine(i);
    const std::string inputs[] = {
        junkBytes(65536, 1),
        "101 " + junkBytes(4096, 2),
        manyLines,
        "99999999999 99999999999 -99999999999 4294967297\n" + stepLine(2147483647) +
            "-99999999999999999999999999 1 2 3 4 5 6 7 8 9 10 11 12\n",
        "101 3 2 1\n1 2 3 - + -- 4\n",
        std::string("101 3 2 1\n1 2\0 3 4\n", 20),
    };
    // As files, those larger than any pattern file are refused unread; the
    // reader's parser takes any text.
    for (const std::string& input : inputs) {
        GuardedPattern g(markedPattern());
        const bool fits = input.size() <= kMaxPatternFileBytes;
        errno = 0;
        // errno is cleared first, so EFBIG can only come from this read.
        ASSERT_EQ(readPatternTextFile(g.pattern, writeText("hostile.kqv", input).c_str()), fits ? 1 : 0);
        if (!fits) {
            EXPECT_EQ(errno, EFBIG);
            PatternFileContent content;
            parsePatternFileText(input, content);
            content.applyTo(g.pattern);
        }
        EXPECT_TRUE(g.guardsIntact());
        // Whatever the input, the header values end within their clamped ranges.
        EXPECT_GE(g.pattern.length, 1);
        EXPECT_LE(g.pattern.length, 32);
        EXPECT_GE(g.pattern.shuffle, 0);
        EXPECT_GE(g.pattern.scale, 0);
        EXPECT_LE(g.pattern.scale, 3);
    }
}

TEST_F(PatternFilesTest, FailedOpenLeavesTheRecordUntouched)
{
    Pattern p = markedPattern();
    const Pattern before = p;
    EXPECT_EQ(readPatternTextFile(p, pathOf("missing.kqv").c_str()), 0);
    EXPECT_EQ(readPatternTextFile(p, dir.string().c_str()), 0) << "a folder is not a pattern file";
    // Neither failed open changes any byte of the record.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof(Pattern)), 0);
}

TEST_F(PatternFilesTest, FailedWritesReportFailure)
{
    const Pattern p;
    Kit kit = {};
    std::vector<std::string> targets = {pathOf("no/such/folder/file")};
    // Opening /dev/full succeeds but every write to it fails, so both writers must report the
    // write error and not only open errors; the target is used only where it exists.
    if (fs::exists("/dev/full"))
        targets.push_back("/dev/full"); // opens, then every write fails: disk full
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_EQ(writePatternTextFile(p, target.c_str()), 0);
        EXPECT_FALSE(writeKitFile(kit, target.c_str()));
    }
}

TEST_F(PatternFilesTest, BackslashSeparatorsOpen)
{
    fs::create_directory(dir / "sub");
    // The backslashes must act as folder separators: the file is expected inside sub, not as one
    // oddly named file in dir.
    const std::string foreign = dir.string() + "\\sub\\p.kqv";
    Pattern p;
    p.length = 2;
    ASSERT_EQ(writePatternTextFile(p, foreign.c_str()), 1);
    EXPECT_TRUE(fs::exists(dir / "sub" / "p.kqv"));
    Pattern back = markedPattern();
    EXPECT_EQ(readPatternTextFile(back, foreign.c_str()), 1);
    EXPECT_EQ(back.length, 2);

    const std::string kitPath = dir.string() + "\\sub\\k.pcm";
    Kit kit = {};
    ASSERT_TRUE(writeKitFile(kit, kitPath.c_str()));
    EXPECT_TRUE(fs::exists(dir / "sub" / "k.pcm"));
    EXPECT_TRUE(readKitFile(kit, kitPath.c_str()));
}

TEST_F(PatternFilesTest, KitRoundTripKeepsEveryEntry)
{
    Kit kit = {};
    // 255 characters is the longest entry shown to round-trip; empty entries are written as a pair
    // of quotes.
    const std::string longPath(255, 'L');
    const char* names[kPartCount] = {"C:\\Samples\\909\\BD0.wav", "", "/home/u/lt.wav", "",
                                     "with spaces/ht one.aiff", "rs.wav", "", "cb.wav",
                                     "cy.wav", "oh.wav", longPath.c_str()};
    for (int k = 0; k < kPartCount; ++k)
        std::strcpy(kit[k], names[k]);

    const std::string path = pathOf("kit.pcm");
    ASSERT_TRUE(writeKitFile(kit, path.c_str()));
    std::string expected;
    for (const char* name : names)
        expected += std::string("\"") + name + "\"\n";
    EXPECT_EQ(readText(path), expected);

    Kit back;
    // Prefilled with x so that any entry the reader fails to terminate shows up in the compare.
    fillKit(back, 'x');
    ASSERT_TRUE(readKitFile(back, path.c_str()));
    for (int k = 0; k < kPartCount; ++k)
        EXPECT_STREQ(back[k], names[k]) << k;
}

TEST_F(PatternFilesTest, KitWriterStopsAt255Characters)
{
    Kit kit;
    fillKit(kit, 'a'); // no terminating NUL anywhere
    const std::string path = pathOf("full.pcm");
    ASSERT_TRUE(writeKitFile(kit, path.c_str()));
    // Each unterminated entry is written as its first 255 characters only.
    const std::string line = "\"" + std::string(255, 'a') + "\"\n";
    std::string expected;
    for (int k = 0; k < kPartCount; ++k)
        expected += line;
    EXPECT_EQ(readText(path), expected);
}

TEST_F(PatternFilesTest, KitReadingRules)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> expected; // 11 entries
    };
    // Pads the expected list to kPartCount with tail, because entries missing from a file repeat
    // the last one read.
    auto repeat = [](std::vector<std::string> head, const std::string& tail) {
        while (head.size() < size_t(kPartCount))
            head.push_back(tail);
        return head;
    };
    const std::string p300(300, 'p');
    // A 300-character path leaves its entry empty rather than truncated. Unquoted text repeats the
    // previous entry, and an unterminated final quote still counts. An empty file makes every
    // entry empty, even though the buffers start filled with x.
    const Case cases[] = {
        {"empty third entry", "\"a\"\n\"b\"\n\"\"\n\"d\"\n\"e\"\n\"f\"\n\"g\"\n\"h\"\n\"i\"\n\"j\"\n\"k\"\n",
         {"a", "b", "", "d", "e", "f", "g", "h", "i", "j", "k"}},
        {"five entries", "\"1\"\n\"2\"\n\"3\"\n\"4\"\n\"5\"\n", repeat({"1", "2", "3", "4"}, "5")},
        {"crlf", "\"1\"\r\n\"2\"\r\n", repeat({"1"}, "2")},
        {"empty file", "", repeat({}, "")},
        {"a path too long for its buffer is refused, not cut", "\"" + p300 + "\"\nx\n\"next\"\n",
         repeat({"", ""}, "next")},
        {"255 bytes fit", "\"" + std::string(255, 'p') + "\"\n", repeat({}, std::string(255, 'p'))},
        {"unterminated quote", "\"a\"\n\"b c", repeat({"a"}, "b c")},
        {"unquoted entries repeat the previous", "\"a\"\nxy\n\"b\"\n", repeat({"a", "a", "a"}, "b")},
        {"further entries ignored", std::string(12, ' ') + [] {
             // Twenty entries follow the leading spaces; only the first kPartCount are kept.
             std::string s;
             for (int i = 0; i < 20; ++i)
                 s += "\"" + std::to_string(i) + "\"\n";
             return s;
         }(),
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kit kit;
        fillKit(kit, 'x');
        ASSERT_TRUE(readKitFile(kit, writeText("case.pcm", c.content).c_str()));
        for (int k = 0; k < kPartCount; ++k)
            EXPECT_EQ(std::string(kit[k]), c.expected[size_t(k)]) << k;
    }
}

TEST_F(PatternFilesTest, KitFailedOpenLeavesTheBuffersUntouched)
{
    Kit kit;
    fillKit(kit, 'x');
    Kit before;
    std::memcpy(before, kit, sizeof(Kit));
    EXPECT_FALSE(readKitFile(kit, pathOf("missing.pcm").c_str()));
    EXPECT_FALSE(readKitFile(kit, dir.string().c_str())) << "a folder is not a kit file";
    // Neither failed open changes any kit byte.
    EXPECT_EQ(std::memcmp(kit, before, sizeof(Kit)), 0);
}

TEST_F(PatternFilesTest, HostileKitFilesStayInsideTheBuffers)
{
    std::string manyLines;
    for (int i = 0; i < 10000; ++i)
        manyLines += "\"" + std::string(size_t(i % 700), 'q') + "\"\n";
    // Lines of up to 699 characters exceed what an entry can hold, and the last input is a single
    // unterminated quote of 100000 characters.
    const std::string inputs[] = {junkBytes(65536, 3), manyLines, "\"" + std::string(100000, 'z')};
    for (const std::string& input : inputs) {
        // Guard arrays on both sides of the kit, all set to 'g', catch any write outside it.
        struct {
            char before[32];
            Kit kit;
            char after[32];
        } g;
        std::memset(&g, 'g', sizeof(g));
        // As files, those larger than any kit file are refused unread; the
        // reader's parser takes any text.
        const bool fits = input.size() <= kMaxKitFileBytes;
        errno = 0;
        // errno is cleared so EFBIG can only come from this call; oversized inputs are then handed
        // to the parser directly.
        ASSERT_EQ(readKitFile(g.kit, writeText("hostile.pcm", input).c_str()), fits);
        if (!fits) {
            EXPECT_EQ(errno, EFBIG);
            parseKitFileText(input, g.kit);
        }
        for (int k = 0; k < kPartCount; ++k)
            EXPECT_NE(std::memchr(g.kit[k], '\0', kKitPathSize), nullptr) << k;
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(g.before[i], 'g');
            EXPECT_EQ(g.after[i], 'g');
        }
    }
}
