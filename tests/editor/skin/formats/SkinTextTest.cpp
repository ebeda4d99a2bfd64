// The skin text parser: which lines load images and build controls, where
// they go, and bounded results for broken and hostile texts.

#include "editor/skin/formats/SkinText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kqv::SkinLine;
using kqv::SkinRect;

// What one built line must hold; lineHeight and type are checked for controls only.
struct ExpectedLine {
    SkinLine::Kind kind;
    std::string name;
    std::string imageName;
    bool loadsImage;
    int type;
    int lineHeight;
    SkinRect bounds;
    int blendMode;
    float scale;
    // Set only where an image name was cut at its length limit.
    bool imageNameTooLong = false;
};

constexpr auto Control = SkinLine::Kind::Control;
constexpr auto Background = SkinLine::Kind::Background;

// startScale is the scale in force before the text's first SKIN_SCALE line.
struct Case {
    const char* what;
    std::string text;
    float startScale;
    std::vector<ExpectedLine> lines;
};

// A word far past the 255 characters a name keeps.
const std::string longWord(10000, 'K');

// Case order matters: StatusDisplayScaleAndName reads cases[8] and cases[9] by index. Traced
// values: an offset of 5 moves 10,20 to 15,25. At 1.25, the 760 by 897 background becomes 950 by
// 1121, with 1121.25 cut. At the process scale 1.5, 4,8,40 become 6,12,60 while lineHeight stays
// the written 40. A background's position drops to 0,0, and it loads an image even when its name
// is empty.
const std::vector<Case> cases = {
    {"offset is added before scaling", "OFFSET 5,5\nBDLEVEL \"knobs/a.png\", 10,20,64,64,0\n", 1.0f,
     {{Control, "BDLEVEL", "knobs/a.png", true, 0, 64, {15, 25, 64, 64}, 0, 1.0f}}},
    {"scale 1.25 of the default background", "SKIN_SCALE 1.25\nBACKGROUND \"bg.png\", 0,0,760,897\n", 1.0f,
     {{Background, "", "bg.png", true, 0, 0, {0, 0, 950, 1121}, 0, 1.25f}}},
    {"the process scale applies until a SKIN_SCALE line", "A \"\", 4,8,40,40,0\nSKIN_SCALE 1.0\nB \"\", 4,8,40,40,0\n",
     1.5f,
     {{Control, "A", "", false, 0, 40, {6, 12, 60, 60}, 0, 1.5f},
      {Control, "B", "", false, 0, 40, {4, 8, 40, 40}, 0, 1.0f}}},
    {"a broken line, then good ones", "A \"x.png\", 1,2,3\nB \"y.png\", 4,5,6,7,8\nC \"\", 1,1,1,1,9\n", 1.0f,
     {{Control, "B", "y.png", true, 8, 7, {4, 5, 6, 7}, 0, 1.0f},
      {Control, "C", "", false, 9, 1, {1, 1, 1, 1}, 0, 1.0f}}},
    {"a comma must follow its number", "A \"x.png\", 1 ,2,3,4,5\nB \"\", 1,2,3,4,5\n", 1.0f,
     {{Control, "B", "", false, 5, 4, {1, 2, 3, 4}, 0, 1.0f}}},
    {"two backgrounds", "BACKGROUND \"a.png\", 0,0,100,50\nBACKGROUND \"\", 9,9,200,80\n", 1.0f,
     {{Background, "", "a.png", true, 0, 0, {0, 0, 100, 50}, 0, 1.0f},
      {Background, "", "", true, 0, 0, {0, 0, 200, 80}, 0, 1.0f}}},
    {"a background without all its numbers is left out", "BACKGROUND \"a.png\", 0,0,100\nA \"\", 1,2,3,4,0\n", 1.0f,
     {{Control, "A", "", false, 0, 4, {1, 2, 3, 4}, 0, 1.0f}}},
    {"comments end at their own line, even a lone ';'",
     "; BDLEVEL \"x.png\", 1,2,3,4,0\n;\nA \"\", 1,2,3,4,0 ;note B \"\", 1,1,1,1,0\r\nC \"\", 5,6,7,8,0\n", 1.0f,
     {{Control, "A", "", false, 0, 4, {1, 2, 3, 4}, 0, 1.0f},
      {Control, "C", "", false, 0, 8, {5, 6, 7, 8}, 0, 1.0f}}},
    {"blend mode and NAME", "NAME \"Coal\"\nBLENDMODE 1\nACSELECT \"lamp.png\", 0,0,40,20,4\n", 1.0f,
     {{Control, "ACSELECT", "lamp.png", true, 4, 20, {0, 0, 40, 20}, 1, 1.0f}}},
    {"the status line is placed, not built", "OFFSET 10,0\nSKIN_SCALE 2\nSTATUSDISPLAY \"\", 0,870,700,20,9\n", 1.0f,
     {}},
    // Each unusable scale follows a usable 1.5: it counts as 1, not as the
    // scale before it; numbers beyond the float range too.
    {"unusable scales count as 1",
     "SKIN_SCALE 0\nA \"\", 10,10,10,10,0\nSKIN_SCALE 1.5 SKIN_SCALE -2\nB \"\", 10,10,10,10,0\n"
     "SKIN_SCALE 1.5 SKIN_SCALE nan\nC \"\", 10,10,10,10,0\nSKIN_SCALE 1.5 SKIN_SCALE 1e30\nD \"\", 10,10,10,10,0\n"
     "SKIN_SCALE 1.5 SKIN_SCALE 4.5\nE \"\", 10,10,10,10,0\nSKIN_SCALE 1.5 SKIN_SCALE 1e39\nF \"\", 10,10,10,10,0\n"
     "SKIN_SCALE 1.5 SKIN_SCALE 1e-50\nG \"\", 10,10,10,10,0\nSKIN_SCALE 1.5 SKIN_SCALE -1e39\n"
     "H \"\", 10,10,10,10,0\nSKIN_SCALE 1.5\nI \"\", 10,10,10,10,0\n",
     2.0f,
     {{Control, "A", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "B", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "C", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "D", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "E", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "F", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "G", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "H", "", false, 0, 10, {10, 10, 10, 10}, 0, 1.0f},
      {Control, "I", "", false, 0, 10, {15, 15, 15, 15}, 0, 1.5f}}},
    {"huge numbers are held before scaling", "SKIN_SCALE 4\nOFFSET 2147483647,-2147483648\n"
                                              "A \"\", 2147483647,-5,99999999999,-3,0\n",
     1.0f, {{Control, "A", "", false, 0, 0, {65536, -65536, 65536, 0}, 0, 4.0f}}},
    {"a long word is cut, a long image name cut and marked for refusal",
     longWord + " \"" + std::string(300, 'i') + "\", 1,2,3,4,0\n", 1.0f,
     {{Control, std::string(255, 'K'), std::string(255, 'i'), true, 0, 4, {1, 2, 3, 4}, 0, 1.0f, true}}},
    {"an unterminated quote builds nothing", "A \"never closed, 1,2,3,4,5\n", 1.0f, {}},
    {"an unquoted image name: its first character is taken", "A x, 1,2,3,4,0\n", 1.0f,
     {{Control, "A", "", false, 0, 4, {1, 2, 3, 4}, 0, 1.0f}}},
    {"colour keys build nothing and leave the next line whole",
     "TextColorR = 255\nA \"a.png\", 1,2,3,4,0\nLitColorA = 9\n", 1.0f,
     {{Control, "A", "a.png", true, 0, 4, {1, 2, 3, 4}, 0, 1.0f}}},
    {"a word ending its line reads nothing after it", "STRAY\n\"a.png\", 1,2,3,4,0\nB\r\"\", 1,2,3,4,0\n", 1.0f,
     {}},
    {"empty", " \n\t ", 1.0f, {}},
    {"the panel is at most 4096 pixels a side before scaling and 8192 after",
     "SKIN_SCALE 4\nBACKGROUND \"bg.png\", 0,0,16384,2048\nSKIN_SCALE 1\nBACKGROUND \"\", 0,0,8193,900\n", 1.0f,
     {{Background, "", "bg.png", true, 0, 0, {0, 0, 8192, 8192}, 0, 4.0f},
      {Background, "", "", true, 0, 0, {0, 0, 4096, 900}, 0, 1.0f}}},
};

TEST(SkinText, LinesOfSmallSkins)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kqv::SkinDocument doc = kqv::parseSkinText(c.text, c.startScale);
        // ASSERT, so a wrong count stops the case before the loop indexes past the end of the
        // built lines.
        ASSERT_EQ(doc.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const SkinLine& got = doc.lines[i];
            const ExpectedLine& want = c.lines[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.imageName, want.imageName);
            // loadsImage is false for a control with an empty name, and also for an unquoted name,
            // whose line still builds.
            EXPECT_EQ(got.loadsImage, want.loadsImage);
            EXPECT_EQ(got.imageNameTooLong, want.imageNameTooLong);
            if (want.kind == Control) {
                EXPECT_EQ(got.type, want.type);
                // lineHeight is the written height before scaling and never below 0: the huge
                // numbers case writes -3 and expects 0.
                EXPECT_EQ(got.lineHeight, want.lineHeight);
            }
            // In the huge numbers case at scale 4, the bounds end at ±65536 or 0. So the offset
            // sums 2147483647 twice and -2147483648 plus -5, and the width 99999999999, were each
            // held to ±16384 before scaling, without overflow. In the panel case, 16384 by 2048 at
            // scale 4 is held to 4096 wide, scaled to 16384 by 8192, then held to 8192 by 8192.
            EXPECT_EQ(got.bounds, want.bounds) << got.bounds.x << "," << got.bounds.y << ","
                                               << got.bounds.width << "," << got.bounds.height;
            EXPECT_EQ(got.blendMode, want.blendMode);
            // Each line keeps the scale in force when it was read. In the unusable-scales case, 0,
            // -2, NaN, 1e30, 4.5 and values beyond the float range each give 1 though 1.5 came
            // before, while SKIN_SCALE 4 elsewhere is kept. Only I, after a plain 1.5, scales 10
            // to 15.
            EXPECT_FLOAT_EQ(got.scale, want.scale);
        }
    }
}

TEST(SkinText, StatusDisplayScaleAndName)
{
    const auto doc = kqv::parseSkinText(cases[9].text, 1.0f);
    EXPECT_TRUE(doc.hasStatusDisplay);
    EXPECT_EQ(doc.statusDisplay, (SkinRect{20, 1740, 1400, 40}));
    // scaleSet and skinScale report the text's own SKIN_SCALE line, apart from any line built.
    EXPECT_TRUE(doc.scaleSet);
    EXPECT_FLOAT_EQ(doc.skinScale, 2.0f);
    EXPECT_EQ(kqv::parseSkinText(cases[8].text, 1.0f).name, "Coal");

    // A starting scale of 0 and no SKIN_SCALE line in the text, so the document still reports a
    // scale of 1.
    const auto plain = kqv::parseSkinText("A \"\", 1,2,3,4,0", 0.0f);
    EXPECT_FALSE(plain.hasStatusDisplay);
    EXPECT_FALSE(plain.scaleSet);
    EXPECT_FLOAT_EQ(plain.skinScale, 1.0f) << "an unusable starting scale counts as 1";
}

// A background's size as written, and whether the panel was held to less:
// at most 4096 a side before the scale, 8192 after it.
TEST(SkinText, BackgroundSizeHeldToTheLargestPanel)
{
    // bounds is the panel after holding and scaling; writtenWidth and writtenHeight are the sizes
    // as recorded from the text; held tells whether the panel was reduced.
    struct Case {
        const char* text;
        SkinRect bounds;
        int writtenWidth, writtenHeight;
        bool held;
    };
    // Traced: 8192 at scale 1 is held to 4096. 99999 is recorded as 16384 and held to 4096. 4096
    // at scale 2 gives 8192, within the limit. 3000 at scale 4 would be 12000, so it is held to
    // 8192 while 10 becomes 40. 8192 at scale 0.5 is first held to 4096, then halved to 2048, and
    // counts as held.
    const Case cases[] = {
        {"BACKGROUND \"\", 0,0,760,897", {0, 0, 760, 897}, 760, 897, false},
        {"BACKGROUND \"\", 0,0,4096,4096", {0, 0, 4096, 4096}, 4096, 4096, false},
        {"BACKGROUND \"\", 0,0,8192,8192", {0, 0, 4096, 4096}, 8192, 8192, true},
        {"BACKGROUND \"\", 0,0,100,99999", {0, 0, 100, 4096}, 100, 16384, true},
        {"SKIN_SCALE 2 BACKGROUND \"\", 0,0,4096,10", {0, 0, 8192, 20}, 4096, 10, false},
        {"SKIN_SCALE 4 BACKGROUND \"\", 0,0,3000,10", {0, 0, 8192, 40}, 3000, 10, true},
        {"SKIN_SCALE 0.5 BACKGROUND \"\", 0,0,8192,100", {0, 0, 2048, 50}, 8192, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const kqv::SkinDocument doc = kqv::parseSkinText(c.text, 1.0f);
        ASSERT_EQ(doc.lines.size(), 1u);
        const SkinLine& line = doc.lines[0];
        EXPECT_EQ(line.bounds, c.bounds) << line.bounds.width << " x " << line.bounds.height;
        EXPECT_EQ(line.writtenWidth, c.writtenWidth);
        EXPECT_EQ(line.writtenHeight, c.writtenHeight);
        EXPECT_EQ(line.sizeHeld, c.held);
    }
}

TEST(SkinText, ImagePathParts)
{
    using Parts = std::vector<std::string>;
    // Both slash kinds split parts, and empty parts from leading or doubled separators are
    // dropped.
    EXPECT_EQ(kqv::skinPathParts("knobs/a.png"), (Parts{"knobs", "a.png"}));
    EXPECT_EQ(kqv::skinPathParts("knobs\\a.png"), (Parts{"knobs", "a.png"}));
    EXPECT_EQ(kqv::skinPathParts("/Coal-Medium//\\knob.png"), (Parts{"Coal-Medium", "knob.png"}));
    // An empty list comes back both for names with no parts and for names that leave the folder;
    // only skinPathLeaves tells the two apart.
    EXPECT_EQ(kqv::skinPathParts(""), Parts{});
    EXPECT_EQ(kqv::skinPathParts("\\/"), Parts{});
    // "." parts are dropped; a ".." part would leave the data folder and
    // refuses the whole name.
    EXPECT_EQ(kqv::skinPathParts("./Coal-Medium/big.png"), (Parts{"Coal-Medium", "big.png"}));
    EXPECT_EQ(kqv::skinPathParts("././Coal-Medium\\.\\big.png"), (Parts{"Coal-Medium", "big.png"}));
    EXPECT_EQ(kqv::skinPathParts("."), Parts{});
    // Any ".." part refuses the whole name, even "a/..", which would end inside the folder.
    for (const char* leaving : {"../x.png", "Coal-Medium/../../x.png", "a\\..\\b.png", "..", "a/.."}) {
        EXPECT_EQ(kqv::skinPathParts(leaving), Parts{}) << leaving;
        EXPECT_TRUE(kqv::skinPathLeaves(leaving)) << leaving;
    }
    // These give empty or shortened lists, yet none of them counts as leaving.
    for (const char* staying : {"", "\\/", ".", "./a.png", "..x/y..png/.../"})
        EXPECT_FALSE(kqv::skinPathLeaves(staying)) << staying;
    EXPECT_EQ(kqv::skinPathParts("..x/y..png/.../"), (Parts{"..x", "y..png", "..."})) << "dots within names stay";
}

// A skin keeps at most kMaxSkinLines background and control lines; the
// rest are counted and the first of them named, while the entries that
// build nothing (the status line's place, the scale) are still read.
TEST(SkinText, LinesPastTheLimitAreCountedNotKept)
{
    struct Case {
        const char* what;
        // lines is how many control or background lines the text holds before its trailer.
        size_t lines;
        bool backgroundFirstLeftOut;
        size_t leftOut;
        const char* firstLeftOut;
    };
    const Case cases[] = {
        {"as many as kept", kqv::kMaxSkinLines, false, 0, ""},
        {"one more", kqv::kMaxSkinLines + 1, false, 1, "C512"},
        {"a background first past the limit", kqv::kMaxSkinLines + 3, true, 3, "BACKGROUND"},
        {"a thousand more", kqv::kMaxSkinLines + 1000, false, 1000, "C512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        // The line at index kMaxSkinLines, the first past the limit, becomes a background when the
        // case asks for one; every other line is a control named C and its index.
        for (size_t i = 0; i < c.lines; ++i)
            text += i == kqv::kMaxSkinLines && c.backgroundFirstLeftOut
                        ? "BACKGROUND \"bg.png\", 0,0,100,100\n"
                        : "C" + std::to_string(i) + " \"k" + std::to_string(i) + ".png\", 1,2,3,4,0\n";
        // The trailer comes after every left-out line, so its scale and status line show that
        // reading goes on past the limit.
        text += "SKIN_SCALE 2\nSTATUSDISPLAY \"\", 1,2,3,4,9\n";
        const kqv::SkinDocument doc = kqv::parseSkinText(text, 1.0f);
        ASSERT_EQ(doc.lines.size(), std::min(c.lines, kqv::kMaxSkinLines));
        // The kept lines end at C and the last kept index, so the background in the third case is
        // never kept.
        EXPECT_EQ(doc.lines.back().name, "C" + std::to_string(doc.lines.size() - 1));
        EXPECT_EQ(doc.linesLeftOut, c.leftOut);
        // A left-out control is named by its word and a left-out background by BACKGROUND. C512 is
        // the name of the line at index kMaxSkinLines, so this expectation follows the limit's
        // value.
        EXPECT_EQ(doc.firstLineLeftOut, c.firstLeftOut);
        EXPECT_TRUE(doc.hasStatusDisplay);
        // The status line's 1,2,3,4, doubled by the trailer's SKIN_SCALE 2.
        EXPECT_EQ(doc.statusDisplay, (SkinRect{2, 4, 6, 8}));
        EXPECT_FLOAT_EQ(doc.skinScale, 2.0f);
    }
}

} // namespace
