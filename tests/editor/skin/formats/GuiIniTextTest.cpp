// Gui.ini and the colour keys of skin files: what each text changes, the
// three-line writer and its round trip, and the file forms.

#include "editor/skin/formats/GuiIniText.h"

#include "../../../processor/formats/TempFolder.h"

#include "tests/engine/support/FileSizeLimit.h"
#include "util/filesafety/FileReplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using kqv::DisplayColour;
using kqv::DisplayColours;
using kqv::SkinSettings;

// Builds settings holding only the three values Gui.ini carries; every other field keeps its
// default, so the reading tests compare just these three.
SkinSettings settingsWith(const std::string& skin, const std::string& background, float scale)
{
    SkinSettings s;
    s.skinFileName = skin;
    s.backgroundName = background;
    s.skinScale = scale;
    return s;
}

// One reading case: the text to read, then the settings and colours expected once it has been
// read.
struct Case {
    const char* what;
    std::string text;
    SkinSettings settings;
    // text_ is the expected text colour; the trailing underscore keeps it apart from the text
    // member above.
    DisplayColour text_, lit, unlit;
    // The scale the settings hold before reading. Cases set 0.5 so that an expected 1 shows the
    // reader replaced the scale, and an expected 0.5 shows it left the scale alone.
    float startScale = 1.0f;
};

// Default-constructed colours, for the cases that touch no colour key: the reader must leave these
// values as they were.
const DisplayColours defaults;

TEST(GuiIniText, WhatEachTextChanges)
{
    // In the second case, TextColorG=2 and TextColorA= are single words and so unknown keys, while
    // TextColorB =3 still reads 3. A commented LitColorR is skipped, and UnlitColorA keeps -7
    // unclamped. A Skin name with no quoted value before it reads as empty, not as the default
    // name, and an unterminated quote keeps the line feed it runs over.
    const std::vector<Case> cases = {
        {"the three written lines", "Skin = \"Steel-Medium.skn\"\nBackground = \"wood\"\nSKIN_SCALE = 1.250000\n",
         settingsWith("Steel-Medium.skn", "wood", 1.25f), defaults.text, defaults.lit, defaults.unlit},
        {"colours, comments and blanks; a key runs up to white space",
         "; display\n  TextColorR = 1\tTextColorG=2\nTextColorB =3 TextColorA= 4\n;LitColorR = 9\n"
         "LitColorR = 5\r\nUnlitColorA = -7\n",
         SkinSettings{}, {1, 255, 3, 255}, {5, 255, 255, 255}, {140, 140, 140, -7}},
        {"an unquoted name takes the last quoted value", "Background = \"bg.png\"\nSkin = Other.skn\n",
         settingsWith("bg.png", "bg.png", 1.0f), defaults.text, defaults.lit, defaults.unlit},
        {"an unquoted name with no quoted value before is empty", "Skin = Other.skn\n",
         settingsWith("", "", 1.0f), defaults.text, defaults.lit, defaults.unlit},
        {"an unknown key reads nothing: its value is the next key", "Foo = 3 TextColorG = 7\nSKIN_SCALE = 0.75\n",
         settingsWith(kqv::kDefaultSkinFileName, "", 0.75f), {255, 7, 0, 255}, defaults.lit, defaults.unlit},
        {"unusable scales count as 1", "SKIN_SCALE = 0\n", settingsWith(kqv::kDefaultSkinFileName, "", 1.0f),
         defaults.text, defaults.lit, defaults.unlit},
        {"NaN scale", "SKIN_SCALE = nan\n", settingsWith(kqv::kDefaultSkinFileName, "", 1.0f), defaults.text,
         defaults.lit, defaults.unlit},
        {"huge scale", "SKIN_SCALE = 1e30\n", settingsWith(kqv::kDefaultSkinFileName, "", 1.0f), defaults.text,
         defaults.lit, defaults.unlit},
        {"a scale beyond the float range counts as 1", "SKIN_SCALE = 1e39\n",
         settingsWith(kqv::kDefaultSkinFileName, "", 1.0f), defaults.text, defaults.lit, defaults.unlit, 0.5f},
        {"a scale below the float range counts as 1", "SKIN_SCALE = 1e-50\n",
         settingsWith(kqv::kDefaultSkinFileName, "", 1.0f), defaults.text, defaults.lit, defaults.unlit, 0.5f},
        {"a missing number changes nothing", "SKIN_SCALE = x TextColorR = \n",
         settingsWith(kqv::kDefaultSkinFileName, "", 0.5f), defaults.text, defaults.lit, defaults.unlit, 0.5f},
        {"an unterminated quote runs to the end", "Skin = \"Open.skn\n", settingsWith("Open.skn\n", "", 0.5f),
         defaults.text, defaults.lit, defaults.unlit, 0.5f},
        {"a name too long for the setting is refused", "Skin = \"" + std::string(2000, 's') + "\"\n",
         settingsWith(kqv::kDefaultSkinFileName, "", 1.0f), defaults.text, defaults.lit, defaults.unlit},
        {"a key of any length", std::string(100000, 'k') + " = 3\n",
         settingsWith(kqv::kDefaultSkinFileName, "", 1.0f), defaults.text, defaults.lit, defaults.unlit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh settings for each case, so no case sees another's values; only the scale is
        // preset.
        SkinSettings s;
        s.skinScale = c.startScale;
        DisplayColours colours;
        kqv::readGuiIniText(c.text, s, colours);
        EXPECT_EQ(s.skinFileName, c.settings.skinFileName);
        EXPECT_EQ(s.backgroundName, c.settings.backgroundName);
        EXPECT_FLOAT_EQ(s.skinScale, c.settings.skinScale);
        EXPECT_EQ(colours.text, c.text_);
        EXPECT_EQ(colours.lit, c.lit);
        EXPECT_EQ(colours.unlit, c.unlit);
    }
}

TEST(GuiIniText, SkinFilesGiveOnlyTheSkinNameAndColours)
{
    SkinSettings s = settingsWith("Coal-Medium.skn", "keep", 1.5f);
    DisplayColours colours;
    // The text carries every Gui.ini key plus skin lines, but only the Skin key and the colour key
    // may take effect.
    kqv::readSkinColourText("NAME \"Coal\"\nSkin = \"Steel-Medium.skn\"\nBackground = \"other\"\nSKIN_SCALE 2\n"
                            "BDLEVEL \"Coal-Medium/knob.png\", 1,2,3,4,0\nLitColorG = 12\n",
                            s, colours);
    EXPECT_EQ(s.skinFileName, "Steel-Medium.skn");
    // Background and SKIN_SCALE in a skin file are ignored, so the values set before reading stay.
    EXPECT_EQ(s.backgroundName, "keep");
    EXPECT_FLOAT_EQ(s.skinScale, 1.5f);
    // Only green of the lit colour was given (12); the other three channels keep their default of
    // 255.
    EXPECT_EQ(colours.lit, (DisplayColour{255, 12, 255, 255}));
}

TEST(GuiIniText, WrittenThreeLinesReadBackTheSame)
{
    const SkinSettings written = settingsWith("Steel-Medium.skn", "", 1.25f);
    const std::string text = kqv::guiIniText(written);
    // The scale is written with six decimals and an empty background as a pair of quotes, so the
    // file is always three lines.
    EXPECT_EQ(text, "Skin = \"Steel-Medium.skn\"\nBackground = \"\"\nSKIN_SCALE = 1.250000\n");
    // Starts from values unlike the written ones, so each field must be overwritten by the reading
    // for the test to pass.
    SkinSettings back = settingsWith("x", "y", 3.0f);
    DisplayColours colours;
    kqv::readGuiIniText(text, back, colours);
    EXPECT_EQ(back.skinFileName, written.skinFileName);
    EXPECT_EQ(back.backgroundName, written.backgroundName);
    EXPECT_FLOAT_EQ(back.skinScale, written.skinScale);
}

// What the writer writes reads back whole, and keeps Gui.ini at three
// lines: a name the reader cannot read back is written as the default.
TEST(GuiIniText, TheWriterWritesOnlyWhatReadsBack)
{
    struct Case {
        const char* what;
        std::string skin, background;
        bool writable;
    };
    const Case cases[] = {
        {"plain names", "Steel Medium (2).skn", "wood", true},
        {"UTF-8 names", "K\xC3\xBC" "che.skn", "\xD0\x94", true},
        {"a double quote", "Bad\"Name.skn", "a\"b", false},
        {"a line feed", "Bad\nName.skn", "a\nb", false},
        {"a carriage return", "Bad\rName.skn", "a\rb", false},
        {"a tab", "Bad\tName.skn", "a\tb", false},
        {"a delete character", "Bad\x7FName.skn", "a\x7F", false},
        {"a name too long for the setting", std::string(1024, 's'), std::string(1024, 'b'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name holding a quote, a line break, a tab or a delete character, or one too long,
        // could not be read back as the same name, so it is not writable.
        EXPECT_EQ(kqv::isWritableSettingName(c.skin), c.writable);
        EXPECT_EQ(kqv::isWritableSettingName(c.background), c.writable);
        const std::string text = kqv::guiIniText(settingsWith(c.skin, c.background, 0.75f));
        // Three line feeds whatever the names: an unwritable name never adds a line or splits one.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
        SkinSettings back = settingsWith("x", "y", 3.0f);
        DisplayColours colours;
        kqv::readGuiIniText(text, back, colours);
        // An unwritable skin name reads back as the default skin, and an unwritable background as
        // empty; these are the values the writer put in their place.
        EXPECT_EQ(back.skinFileName, c.writable ? c.skin : std::string(kqv::kDefaultSkinFileName));
        EXPECT_EQ(back.backgroundName, c.writable ? c.background : std::string());
        EXPECT_FLOAT_EQ(back.skinScale, 0.75f);
    }
}

// Gui.ini is written into a folder held by its descriptor (beneath the
// data folder): whole, and on a disk that fills up (a file size limit) not
// at all, the old file whole and no temporary file beside it.
TEST(GuiIniText, WrittenWholeIntoAFolderByDescriptor)
{
    kqvtest::TempFolder folder;
    // Opens the temporary folder itself as a directory descriptor, for replaceFileInFolder to
    // write beneath.
    const kqv::Folder descriptor(::open(folder.path(".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(descriptor.isOpen());
    SkinSettings s = settingsWith("Steel-Medium.skn", "b", 0.75f);
    // The first write has no limit and must succeed, giving the old file that the failed write
    // must leave alone.
    ASSERT_TRUE(kqv::replaceFileInFolder(descriptor, "Gui.ini", kqv::guiIniText(s)));
    EXPECT_EQ(kqvtest::TempFolder::read(folder.path("Gui.ini")),
              "Skin = \"Steel-Medium.skn\"\nBackground = \"b\"\nSKIN_SCALE = 0.750000\n");

    const std::string before = kqvtest::TempFolder::read(folder.path("Gui.ini"));
    const SkinSettings other = settingsWith("Coal-Medium.skn", "", 1.5f);
    // A 16-byte file size limit. The new text's first line alone, Skin = "Coal-Medium.skn" with
    // its line feed, is 25 bytes, so the write must fail.
    const kqvtest::LimitedWrite limited = kqvtest::writeUnderFileSizeLimit(
        16, [&] { return kqv::replaceFileInFolder(descriptor, "Gui.ini", kqv::guiIniText(other)); });
    // ran tells that the limit was set and the write was called; without it, a false result would
    // prove nothing.
    ASSERT_TRUE(limited.ran);
    EXPECT_FALSE(limited.result);
    // EFBIG is the error a write past the file size limit gives.
    EXPECT_EQ(limited.errorNumber, EFBIG);
    EXPECT_EQ(kqvtest::TempFolder::read(folder.path("Gui.ini")), before);
    // One entry in the folder: the old Gui.ini, with no temporary file left behind by the failed
    // replacement.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path(".")), {}), 1);
}

} // namespace
