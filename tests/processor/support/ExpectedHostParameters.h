/*
 * Tests look up a host parameter by index in two ways: indices below kNamedCount read their row of
 * namedParameters, and the rest are built from genericId, genericName and genericInitialValue.
 * Each named row's kind tells which range and value texts to expect. Its two values are checked
 * separately: one against the default the parameter declares, the other against what a fresh
 * instance reads.
 */
#pragma once
// The host parameters as a host must see them, typed from the product's
// parameter list: index, id, display name, kind, declared default and the
// value a fresh instance starts with. The ids are the contract with saved host
// projects, so this table is kept apart from the code that builds them.

#include <string>

namespace expected {

// Switch and Wave share the same integer range and differ only in their value texts, so only the
// texts tell them apart.
enum class Kind {
    Float,  // continuous 0..1
    Switch, // integer 0..1, texts "0.00" / "1.00"
    Wave,   // integer 0..1, texts "303 Saw" / "303 Square"
};

struct Parameter {
    // Equals the row's position in namedParameters, which runs 0 to 82 without gaps.
    int index;
    const char* id;
    const char* name;
    Kind kind;
    // What the parameter reports as its default; it can differ from initialValue, as for kAClevel,
    // which declares 0.75 but starts at 0.5.
    float declaredDefault;
    // What a freshly built instance reads before any change; for the Switch rows 59 to 69 this is
    // 1, while their declared default is 0.
    float initialValue;
};

// The 83 named parameters plus the 195 generic indices 83 to 277.
constexpr int kParameterCount = 278;
constexpr int kNamedCount = 83;

// Rows are in index order, so namedParameters[i] describes host index i; ids and names are
// compared exactly as they stand, spelling included.
inline const Parameter namedParameters[kNamedCount] = {
    {0, "kLTSwitch", "LT/LC switch", Kind::Switch, 0.0f, 0.0f},
    {1, "kMTSwitch", "MT/MC switch", Kind::Switch, 0.0f, 0.0f},
    {2, "kHTSwitch", "HT/HC switch", Kind::Switch, 0.0f, 0.0f},
    {3, "kRSSwitch", "RS/CL switch", Kind::Switch, 0.0f, 0.0f},
    {4, "kCPSwitch", "CP/MA switch", Kind::Switch, 0.0f, 0.0f},
    {5, "kAClevel", "Accent level", Kind::Float, 0.75f, 0.5f},
    {6, "kBDlevel", "BD level", Kind::Float, 0.75f, 0.75f},
    {7, "kBDtone", "BD tone", Kind::Float, 0.5f, 0.5f},
    {8, "kBDdecay", "BD decay", Kind::Float, 0.5f, 0.5f},
    {9, "kSDlevel", "SD level", Kind::Float, 0.75f, 0.75f},
    {10, "kSDtone", "SD tone", Kind::Float, 0.5f, 0.5f},
    {11, "kSDsnappy", "SD snappy", Kind::Float, 1.0f, 0.5f},
    {12, "kLTlevel", "LT/LC level", Kind::Float, 0.75f, 0.75f},
    {13, "kLTtuning", "LT/LC tuning", Kind::Float, 0.5f, 0.5f},
    {14, "kMTlevel", "MT/MC level", Kind::Float, 0.75f, 0.75f},
    {15, "kMTtuning", "MT/MC tuning", Kind::Float, 0.5f, 0.5f},
    {16, "kHTlevel", "HT/HC level", Kind::Float, 0.75f, 0.75f},
    {17, "kHTtuning", "HT/HC tuning", Kind::Float, 0.5f, 0.5f},
    {18, "kRSlevel", "RS/CL level", Kind::Float, 0.75f, 0.75f},
    {19, "kCPlevel", "HC/MA level", Kind::Float, 0.75f, 0.75f},
    {20, "kCBlevel", "CB level", Kind::Float, 0.75f, 0.75f},
    {21, "kCBtuning", "CB tuning", Kind::Float, 0.5f, 0.5f},
    {22, "kCYlevel", "CY level", Kind::Float, 0.75f, 0.75f},
    {23, "kCYtone", "CY tone", Kind::Float, 0.5f, 0.5f},
    {24, "kCYdecay", "CY decay", Kind::Float, 0.5f, 0.5f},
    {25, "kOHlevel", "OH level", Kind::Float, 0.75f, 0.75f},
    {26, "kOHdecay", "OH decay", Kind::Float, 0.5f, 0.5f},
    {27, "kCHlevel", "CH level", Kind::Float, 0.75f, 0.75f},
    {28, "kPCFamount", "PCF Amount", Kind::Float, 0.0f, 0.5f},
    {29, "kPCFenable", "PCF Switch", Kind::Wave, 0.0f, 0.0f},
    {30, "kPCFattack", "PCF Attack", Kind::Float, 0.0f, 0.5f},
    {31, "kPCFdecay", "PCF Decay", Kind::Float, 0.0f, 1.0f},
    {32, "kPCFmode", "PCF Mode", Kind::Wave, 0.0f, 0.0f},
    {33, "kMasterVolume", "Master Volume", Kind::Float, 0.5f, 0.5f},
    {34, "kPCFcutoff", "PCF Cutoff", Kind::Float, 0.5f, 0.5f},
    {35, "kPCFresonance", "PCF Resonance", Kind::Float, 0.0f, 0.0f},
    {36, "kPCFmangle", "PCF Mangle", Kind::Float, 0.0f, 0.0f},
    {37, "kDrive", "PCF Drive", Kind::Float, 0.0f, 0.0f},
    {38, "kCYtuning", "CY tuning", Kind::Float, 0.5f, 0.5f},
    {39, "kBDtune", "BD tuning", Kind::Float, 0.5f, 0.5f},
    {40, "kSDtune", "SD tuning", Kind::Float, 0.5f, 0.5f},
    {41, "kLTdecay", "LT/LC decay", Kind::Float, 1.0f, 0.5f},
    {42, "kMTdecay", "MT/MC decay", Kind::Float, 1.0f, 0.5f},
    {43, "kHTdecay", "HT/HC decay", Kind::Float, 1.0f, 0.5f},
    {44, "kCHdecay", "CH decay", Kind::Float, 1.0f, 0.5f},
    {45, "kCrashTuning", "CB tuning2", Kind::Float, 0.5f, 0.0f},
    {46, "kRideTune", "RD tuning", Kind::Float, 0.5f, 0.0f},
    {47, "kBDselect", "BD select", Kind::Float, 0.0f, 0.0f},
    {48, "kSDselect", "SD select", Kind::Float, 0.0f, 0.0f},
    {49, "kLTselect", "LT select", Kind::Float, 0.0f, 0.0f},
    {50, "kMTselect", "MT select", Kind::Float, 0.0f, 0.0f},
    {51, "kHTselect", "HT select", Kind::Float, 0.0f, 0.0f},
    {52, "kRSselect", "RS select", Kind::Float, 0.0f, 0.0f},
    {53, "kCPselect", "CP select", Kind::Float, 0.0f, 0.0f},
    {54, "kCBselect", "CB/CR select", Kind::Float, 0.0f, 0.0f},
    {55, "kCYselect", "CY select", Kind::Float, 0.0f, 0.0f},
    {56, "kOHselect", "OH select", Kind::Float, 0.0f, 0.0f},
    {57, "kCHselect", "CH select", Kind::Float, 0.0f, 0.0f},
    {58, "kFlamAmount", "Flam Amonut", Kind::Float, 0.0f, 0.0f},
    {59, "kBDfx", "BD fx", Kind::Switch, 0.0f, 1.0f},
    {60, "kSDfx", "SD fx", Kind::Switch, 0.0f, 1.0f},
    {61, "kLTfx", "LT fx", Kind::Switch, 0.0f, 1.0f},
    {62, "kMTfx", "MT fx", Kind::Switch, 0.0f, 1.0f},
    {63, "kHTfx", "HT fx", Kind::Switch, 0.0f, 1.0f},
    {64, "kRSfx", "RS fx", Kind::Switch, 0.0f, 1.0f},
    {65, "kCPfx", "CP fx", Kind::Switch, 0.0f, 1.0f},
    {66, "kCBfx", "CB/CR fx", Kind::Switch, 0.0f, 1.0f},
    {67, "kCYfx", "CY fx", Kind::Switch, 0.0f, 1.0f},
    {68, "kOHfx", "OH fx", Kind::Switch, 0.0f, 1.0f},
    {69, "kCHfx", "CH fx", Kind::Switch, 0.0f, 1.0f},
    {70, "kBDmute", "BD mute", Kind::Switch, 0.0f, 0.0f},
    {71, "kSDmute", "SD mute", Kind::Switch, 0.0f, 0.0f},
    {72, "kLTmute", "LT mute", Kind::Switch, 0.0f, 0.0f},
    {73, "kMTmute", "MT mute", Kind::Switch, 0.0f, 0.0f},
    {74, "kHTmute", "HT mute", Kind::Switch, 0.0f, 0.0f},
    {75, "kRSmute", "RS mute", Kind::Switch, 0.0f, 0.0f},
    {76, "kCPmute", "CP mute", Kind::Switch, 0.0f, 0.0f},
    {77, "kCBmute", "CB/CR mute", Kind::Switch, 0.0f, 0.0f},
    {78, "kCYmute", "CY mute", Kind::Switch, 0.0f, 0.0f},
    {79, "kOHmute", "OH mute", Kind::Switch, 0.0f, 0.0f},
    {80, "kCHmute", "CH mute", Kind::Switch, 0.0f, 0.0f},
    {81, "kOHtuning", "OH tuning", Kind::Float, 0.5f, 0.5f},
    {82, "kCHtuning", "CH tuning", Kind::Float, 0.5f, 0.5f},
};

// Generic parameters 83 to 277: id "param<n>", name "Param<n>", n = index - 78.
inline std::string genericId(int index) { return "param" + std::to_string(index - 78); }
// Uses the same offset as genericId: index 83 gives "Param5" and index 277 gives "Param199".
inline std::string genericName(int index) { return "Param" + std::to_string(index - 78); }

// Initial value of a generic parameter: those that feed engine parameters
// (83 to 165) start at these values, every other one at 0. All declare 0.
inline float genericInitialValue(int index)
{
    // The ranges do not overlap, so the order of these checks changes no result; index 110 lands
    // in 108 to 118 and returns 1, while 130 lies between two ranges and falls through to 0.
    if (index == 89) return 0.5f;
    // Indices 92, 93 and 94 each start at 1.
    if (index >= 92 && index <= 94) return 1.0f;
    if (index >= 108 && index <= 118) return 1.0f; // part lengths
    if (index >= 131 && index <= 141) return 0.5f; // part pans
    if (index == 142) return 0.5f;                 // master tune
    if (index == 143) return 1.0f;                 // master decay
    if (index >= 155 && index <= 165) return 1.0f; // per-part decays
    // Indices 166 to 277, and every index in the gaps between the ranges above, start at 0.
    return 0.0f;
}

} // namespace expected
