/*
 * Tests the reading and writing of MIDI map text: a "MidiMapSize = N" line, then N controller
 * entries, then N key entries. Each parse case starts from maps filled with 42, runs
 * parseMidiMapText, and reduces both arrays to their non -1 entries with bound() before comparing.
 * Since a stray 42 would show in that result, every expected value also checks that entries the
 * text does not fill end up -1. The file tests cover a write-then-read round trip, parsing rules,
 * unreadable or absent files, and a timing guard against text built to stall the parser.
 */
#include "processor/formats/MidiMapFile.h"

#include "processor/formats/TextFileIO.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

using namespace kqv;
using kqvtest::TempFolder;

namespace {

// Both maps are filled with one value, so any entry a parse does not overwrite keeps it and shows
// in bound().
struct Maps {
    int controllers[kMidiMapSize];
    int keys[kMidiMapSize];

    explicit Maps(int fill = 42)
    {
        for (int i = 0; i < kMidiMapSize; ++i)
            controllers[i] = keys[i] = fill;
    }
};

// The entries that are not -1, as {index: value}, controllers then keys.
struct Bound {
    std::map<int, int> controllers;
    std::map<int, int> keys;
    // EXPECT_EQ needs this to compare Bound values.
    bool operator==(const Bound& o) const { return controllers == o.controllers && keys == o.keys; }
};

// Lets gtest print a failing Bound, for example "controllers { 0:7 1:8 } keys { 1:36 }".
std::ostream& operator<<(std::ostream& out, const Bound& b)
{
    out << "controllers {";
    for (const auto& [i, v] : b.controllers)
        out << ' ' << i << ':' << v;
    out << " } keys {";
    for (const auto& [i, v] : b.keys)
        out << ' ' << i << ':' << v;
    return out << " }";
}

// Entries that still hold the fill value are kept, because only -1 is left out.
Bound bound(const Maps& m)
{
    Bound b;
    for (int i = 0; i < kMidiMapSize; ++i) {
        if (m.controllers[i] != -1)
            b.controllers[i] = m.controllers[i];
        if (m.keys[i] != -1)
            b.keys[i] = m.keys[i];
    }
    return b;
}

// Parses from a 42 fill, so the result shows both what the text set and any entry left unreset.
Bound parse(const std::string& text)
{
    Maps m;
    parseMidiMapText(text.data(), text.size(), m.controllers, m.keys);
    return bound(m);
}

} // namespace

TEST(MidiMapFile, WritesSizeLineAndBothMapsAndReadsThemBack)
{
    // Starts at -1 so that only the four entries set below are bound.
    Maps m(-1);
    m.controllers[0] = 6;
    m.controllers[20] = 165;
    m.controllers[127] = 300;
    m.keys[36] = 7;
    TempFolder folder;
    const std::string path = folder.path("a.map");
    ASSERT_TRUE(writeMidiMapFile(m.controllers, m.keys, path.c_str()));

    // Controller 0 is already written here, so the controller loop starts at 1. That gives 128
    // controller lines and then 128 key lines, each ending in '\n'.
    std::string expected = "MidiMapSize = 128\n6\n";
    for (int i = 1; i < 128; ++i)
        expected += i == 20 ? "165\n" : (i == 127 ? "300\n" : "-1\n");
    for (int i = 0; i < 128; ++i)
        expected += i == 36 ? "7\n" : "-1\n";
    EXPECT_EQ(TempFolder::read(path), expected);

    Maps back;
    ASSERT_TRUE(parseMidiMapFile(back.controllers, back.keys, path.c_str()));
    EXPECT_EQ(bound(back), bound(m));
}

// In "size 2", controllers 0 and 1 read 7 and 8, and the keys read -1 and 36, so only key 1 is
// bound. Hex and octal sizes are accepted: 0x2 is 2, and 010 is 8, which takes eight controllers
// and then key 0 = 9. Sizes outside 1..128 bind nothing. An entry of -7 reads as -1, 99999999999
// is held at 2147483647, and -99999999999 also leaves key 0 unbound.
TEST(MidiMapFile, ReadsKeyValueLinesOfWhichOnlyTheSizeActs)
{
    const struct {
        const char* what;
        std::string text;
        Bound expected;
    } cases[] = {
        {"size 2", "MidiMapSize = 2\n7\n8\n-1\n36\n", {{{0, 7}, {1, 8}}, {{1, 36}}}},
        {"CRLF and comments", "; map\r\n;MidiMapSize = 1\r\nMidiMapSize = 2\r\n7\r\n8\r\n-1\r\n36\r\n",
         {{{0, 7}, {1, 8}}, {{1, 36}}}},
        {"equals sign glued to the key", "MidiMapSize= 2\n7\n8\n-1\n36\n", {}},
        {"no spaces at all", "MidiMapSize=2\n7\n8\n-1\n36\n", {}},
        {"no equals sign", "MidiMapSize 2\n7\n8\n-1\n36\n", {}},
        {"other keys ignored", "Version = 3\nMidiMapSize = 1\n5\n6\n", {{{0, 5}}, {{0, 6}}}},
        {"hexadecimal size", "MidiMapSize = 0x2\n1\n2\n3\n4\n", {{{0, 1}, {1, 2}}, {{0, 3}, {1, 4}}}},
        {"octal size", "MidiMapSize = 010\n1 2 3 4 5 6 7 8 9\n", {{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}, {{0, 9}}}},
        {"size 0", "MidiMapSize = 0\n5\n", {}},
        {"size 129", "MidiMapSize = 129\n5\n", {}},
        {"size in the billions", "MidiMapSize = 99999999999999999999\n5\n", {}},
        {"size no number", "MidiMapSize = many\n5\n", {}},
        {"file ends in the controller run", "MidiMapSize = 4\n1\n2\n", {{{0, 1}, {1, 2}}, {}}},
        {"junk stops both runs", "MidiMapSize = 2\n1\nx\n3\n4\n", {{{0, 1}}, {}}},
        {"a later size starts over", "MidiMapSize = 1\n1\n2\nMidiMapSize = 1\n5\n6\n", {{{0, 5}}, {{0, 6}}}},
        {"entries below -1 and beyond the int range",
         "MidiMapSize = 2\n-7\n99999999999\n-99999999999\n3\n", {{{1, 2147483647}}, {{1, 3}}}},
        {"key longer than 79 characters", std::string(100, 'K') + " = 1\nMidiMapSize = 1\n9\n9\n",
         {{{0, 9}}, {{0, 9}}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << c.what;
}

// Covers a missing file, the folder itself (empty name), and a file one byte over
// kMaxMidiMapFileBytes. Each must fail and leave the 42 fill in place.
TEST(MidiMapFile, UnreadableFilesLeaveTheMapsAsTheyWere)
{
    TempFolder folder;
    for (const std::string& path :
         {folder.path("missing.map"), folder.path(""), folder.write("big.map", std::string(kMaxMidiMapFileBytes + 1, ';'))}) {
        Maps m(42);
        EXPECT_FALSE(parseMidiMapFile(m.controllers, m.keys, path.c_str())) << path;
        EXPECT_EQ(m.controllers[0], 42);
        EXPECT_EQ(m.keys[127], 42);
    }
    Maps m(42);
    EXPECT_FALSE(parseMidiMapFile(m.controllers, m.keys, nullptr));
    EXPECT_FALSE(writeMidiMapFile(m.controllers, m.keys, folder.path("no/folder.map").c_str()));

    // An empty file is readable and resets both maps.
    EXPECT_TRUE(parseMidiMapFile(m.controllers, m.keys, folder.write("empty.map", "").c_str()));
    // Unlike the failures above, an empty file sets every entry to -1.
    EXPECT_EQ(bound(m), Bound{});
}

TEST(MidiMapFile, HostileFilesEndQuickly)
{
    std::string text;
    // Builds about 900000 bytes of repeated size lines, runs of numbers, stray '=' signs, a
    // vertical tab and a hex value.
    while (text.size() < 900000) {
        text += "MidiMapSize = 128\n";
        for (int i = 0; i < 200; ++i)
            text += "1 ";
        text += "= x = =\v0x80 ;\n";
    }
    const auto start = std::chrono::steady_clock::now();
    Maps m;
    parseMidiMapText(text.data(), text.size(), m.controllers, m.keys);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // catches a hang, not slowness
}
