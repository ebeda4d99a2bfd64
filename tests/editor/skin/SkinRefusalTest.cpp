// How a refused name shows on the status line: whole, escaped where it holds
// control bytes, with '?' for bytes that are not UTF-8, and cut in its
// middle when long; and a skin file named with control bytes is refused for
// them before it is looked up.

#include "editor/skin/SkinLoader.h"
#include "editor/skin/SkinRefusal.h"
#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(SkinRefusal, NamesAreShownWholeWithControlBytesEscaped)
{
    struct Case {
        std::string name;
        const char* shown;
        bool controlBytes;
    };
    const Case cases[] = {
        {"knobs/a.png", "knobs/a.png", false},
        {"a\0b.png"s, "a\\x00b.png", true},
        {"\0"s, "\\x00", true},
        {"line\nbreak\r\ttab", "line\\nbreak\\r\\ttab", true},
        {"bell\x07 and delete\x7F", "bell\\x07 and delete\\x7F", true},
        {"\x1B[31mred", "\\x1B[31mred", true},
        {"\xC3\xA4\xFF.png", "\xC3\xA4?.png", false},
        {std::string(40, 'a') + "\n"s + std::string(40, 'b'),
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaa...bbbbbbbbbbbbbbbbbbbbbbbbbbbb", true},
        {std::string(27, 'a') + "\0\0"s + std::string(40, 'b'),
         "aaaaaaaaaaaaaaaaaaaaaaaaaaa\\x00...bbbbbbbbbbbbbbbbbbbbbbbbbbbb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shownSkinName(c.name), juce::String::fromUTF8(c.shown));
        EXPECT_EQ(hasControlBytes(c.name), c.controlBytes);
    }
    EXPECT_EQ(skinRefusal("Skin image", "a\0b.png"s, kControlBytesReason),
              "Skin image refused: a\\x00b.png (control characters in the name)");
}

TEST(SkinRefusal, SkinFileNamedWithControlBytes)
{
    testing_support::ScopedDataFolder data;
    data.file("Skin.skn").replaceWithText("BACKGROUND \"\", 0,0,100,100\n");
    std::string text = "kept";
    juce::String refusal;
    EXPECT_FALSE(SkinLoader::readSkinText(data.folder, "Skin.skn\0.png"s, text, &refusal));
    EXPECT_EQ(refusal, "Skin file refused: Skin.skn\\x00.png (control characters in the name)");
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(SkinLoader::readSkinText(data.folder, "Coal-Medium.skn\n", text, &refusal))
        << "not even the built-in skin of the name without it";
    EXPECT_EQ(refusal, "Skin file refused: Coal-Medium.skn\\n (control characters in the name)");
    EXPECT_TRUE(SkinLoader::readSkinText(data.folder, "Skin.skn", text, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
}

} // namespace
