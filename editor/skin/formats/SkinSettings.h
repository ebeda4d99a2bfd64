#pragma once
// The skin settings one process shares between all its editors: which skin
// file to build, its name for the menus, the background name that Gui.ini
// carries, and the scale of every position and size of the skin. Also the
// three display colours an editor reads from Gui.ini and the skin file.
// Plain data without the framework, so that the readers of Gui.ini and of
// skin files run in the sanitizer and fuzz builds.

#include <string>

namespace kqv {

constexpr const char* kDefaultSkinFileName = "Coal-Medium.skn";
// The size of a panel whose skin gives none, at scale 1.
constexpr int kDefaultPanelWidth = 760;
constexpr int kDefaultPanelHeight = 897;
// The largest panel, and so window, a skin or a stored size gives: pixels a
// side after the skin's scale.
constexpr int kMaxPanelSide = 8192;
// The largest panel a skin's BACKGROUND gives before its scale (the
// program's own panels are 760 x 897): a panel's every pixel is drawn
// whenever the whole window is.
constexpr int kMaxPanelSideBeforeScale = 4096;
// Longest skin file name and background name kept (the settings' texts hold
// 1023 bytes); a longer value read from a file is refused, never cut.
constexpr size_t kMaxSkinSettingLength = 1023;

struct SkinSettings {
    std::string skinFileName = kDefaultSkinFileName;
    std::string skinDisplayName = "Default Skin";
    std::string backgroundName;
    float skinScale = 1.0f;
};

// The one copy of the settings in this process (message thread only).
SkinSettings& processSkinSettings();

// A scale read from a file or chosen in a menu, as it is used: values that
// are not finite or lie outside 0.25..4 count as 1.
float usableSkinScale(float scale);

// skinFileName cut at its last '.', the whole name when it has none.
std::string skinDisplayNameOf(const std::string& skinFileName);

// One colour as four ints, R, G, B, A; each is used as its low byte.
struct DisplayColour {
    int r, g, b, a;
    bool operator==(const DisplayColour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const DisplayColour& o) const { return !(*this == o); }
};

struct DisplayColours {
    DisplayColour text{255, 255, 0, 255};
    DisplayColour lit{255, 255, 255, 255};
    DisplayColour unlit{140, 140, 140, 255};
};

} // namespace kqv
