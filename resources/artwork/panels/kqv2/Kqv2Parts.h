#pragma once
// The rows of the KQV2 panel as its pictures show them: the selector
// legends, the column headings and the colour of each column.

#include "panels/PanelDrawing.h"

namespace kqvart::panel::kqv2 {

struct PartLook {
    const char* id;      // file name part: "bd" gives kqv2_select_bd_on.png
    const char* legend;  // on the selector key
    const char* heading; // over the column
    juce::Colour colour;
};

// Accent, BD to CH, then PCF: the part selectors' order.
inline const PartLook kPartLooks[13] = {
    {"acc", "ACC", "ACCENT", juce::Colour(0xFFB8BEC6)},
    {"bd", "BD", "BASS DRUM", palette::groupRed},
    {"sd", "SD", "SNARE DRUM", palette::groupRed},
    {"lt", "LT / LC", "LOW TOM / CONGA", palette::groupOrange},
    {"mt", "MT / MC", "MID TOM / CONGA", palette::groupOrange},
    {"ht", "HT / HC", "HI TOM / CONGA", palette::groupOrange},
    {"rs", "RS / CL", "RIM / CLAVES", palette::groupYellow},
    {"cp", "CP / MA", "CLAP / MARACAS", palette::groupYellow},
    {"cb", "CR / CB", "COW BELL / CRASH", palette::groupCream},
    {"cy", "CY", "CYMBAL", palette::groupCream},
    {"oh", "OH", "OPEN HAT", palette::groupCream},
    {"ch", "CH", "CLOSED HAT", palette::groupCream},
    {"pcf", "PCF", "PCF FILTER", juce::Colour(0xFF6FA3D8)},
};

} // namespace kqvart::panel::kqv2
