#pragma once
// Indices of the engine parameters. 0 to 82 are the named host parameters in
// the same order and carry their ids; 83 to 165 are fed by the generic host
// parameters of the same index and get a name here only where the engine gives
// them a meaning. Per-part families run BD SD LT MT HT RS CP CB CY OH CH, so
// the parameter of part k (0 to 10) is the family's BD entry plus k.

namespace kqv {

constexpr int kEngineParameterCount = 166; // indices 0 to 165 are in use
constexpr int kParameterSlotCount = 256;   // slots per parameter set; 166 to 255 unused

enum EngineParameter : int {
    kLTSwitch = 0, // tom (above 0.5) or conga
    kMTSwitch = 1,
    kHTSwitch = 2,
    kRSSwitch = 3, // rim shot (above 0.5) or claves
    kCPSwitch = 4, // clap (above 0.5) or maracas
    kAClevel = 5,
    kBDlevel = 6,
    kBDtone = 7,
    kBDdecay = 8,
    kSDlevel = 9,
    kSDtone = 10,
    kSDsnappy = 11,
    kLTlevel = 12,
    kLTtuning = 13,
    kMTlevel = 14,
    kMTtuning = 15,
    kHTlevel = 16,
    kHTtuning = 17,
    kRSlevel = 18,
    kCPlevel = 19,
    kCBlevel = 20,
    kCBtuning = 21,
    kCYlevel = 22,
    kCYtone = 23,
    kCYdecay = 24,
    kOHlevel = 25,
    kOHdecay = 26,
    kCHlevel = 27,
    kPCFamount = 28,
    kPCFenable = 29,
    kPCFattack = 30,
    kPCFdecay = 31,
    kPCFmode = 32,
    kMasterVolume = 33,
    kPCFcutoff = 34,
    kPCFresonance = 35,
    kPCFmangle = 36,
    kDrive = 37,
    kCYtuning = 38,
    kBDtune = 39,
    kSDtune = 40,
    kLTdecay = 41,
    kMTdecay = 42,
    kHTdecay = 43,
    kCHdecay = 44,
    kCrashTuning = 45,
    kRideTune = 46,
    kBDselect = 47, // model selects: value x 16 is the part's voice model
    kSDselect = 48,
    kLTselect = 49,
    kMTselect = 50,
    kHTselect = 51,
    kRSselect = 52,
    kCPselect = 53,
    kCBselect = 54,
    kCYselect = 55,
    kOHselect = 56,
    kCHselect = 57,
    kFlamAmount = 58,
    kBDfx = 59, // fx switches: the part goes through the filter effect
    kSDfx = 60,
    kLTfx = 61,
    kMTfx = 62,
    kHTfx = 63,
    kRSfx = 64,
    kCPfx = 65,
    kCBfx = 66,
    kCYfx = 67,
    kOHfx = 68,
    kCHfx = 69,
    kBDmute = 70,
    kSDmute = 71,
    kLTmute = 72,
    kMTmute = 73,
    kHTmute = 74,
    kRSmute = 75,
    kCPmute = 76,
    kCBmute = 77,
    kCYmute = 78,
    kOHmute = 79,
    kCHmute = 80,
    kOHtuning = 81,
    kCHtuning = 82,

    kNamedParameterCount = 83, // the indices above are the named host parameters

    // Release of the RS, CP and CB sample players.
    kRSrelease = 92,
    kCPrelease = 93,
    kCBrelease = 94,
    kRStuning = 95,
    kCPtuning = 96,

    kBDoffset = 97,
    kSDoffset = 98,
    kLToffset = 99,
    kMToffset = 100,
    kHToffset = 101,
    kRSoffset = 102,
    kCPoffset = 103,
    kCBoffset = 104,
    kCYoffset = 105,
    kOHoffset = 106,
    kCHoffset = 107,

    kBDlength = 108,
    kSDlength = 109,
    kLTlength = 110,
    kMTlength = 111,
    kHTlength = 112,
    kRSlength = 113,
    kCPlength = 114,
    kCBlength = 115,
    kCYlength = 116,
    kOHlength = 117,
    kCHlength = 118,

    kBDattack = 119,
    kSDattack = 120,
    kLTattack = 121,
    kMTattack = 122,
    kHTattack = 123,
    kRSattack = 124,
    kCPattack = 125,
    kCBattack = 126,
    kCYattack = 127,
    kOHattack = 128,
    kCHattack = 129,

    kBDpan = 131,
    kSDpan = 132,
    kLTpan = 133,
    kMTpan = 134,
    kHTpan = 135,
    kRSpan = 136,
    kCPpan = 137,
    kCBpan = 138,
    kCYpan = 139,
    kOHpan = 140,
    kCHpan = 141,

    kMasterTune = 142, // 2 x value - 1 octaves
    kMasterDecay = 143,

    // The per-part "decay 1" to "decay 11" controls.
    kBDdecay1 = 155,
    kSDdecay2 = 156,
    kLTdecay3 = 157,
    kMTdecay4 = 158,
    kHTdecay5 = 159,
    kRSdecay6 = 160,
    kCPdecay7 = 161,
    kCBdecay8 = 162,
    kCYdecay9 = 163,
    kOHdecay10 = 164,
    kCHdecay11 = 165,
};

static_assert(kCHtuning + 1 == kNamedParameterCount, "named parameters are 0 to 82");
static_assert(kCHdecay11 + 1 == kEngineParameterCount, "the last family ends the index space");

} // namespace kqv
