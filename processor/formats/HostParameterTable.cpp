/*
 * Answers every lookup on the host parameter list from two sources: a fixed table for the 83 named
 * parameters, and texts built on first use for the 195 generic ones. Host indices below 83 read
 * the table directly. Indices 83 to 277 are shifted down by 83 into the generic arrays, whose
 * numbers start at kFirstGenericParameterNumber. Initial values reach only to index 165, the last
 * that feeds the engine, so parameterDefault and resetParametersToDefaults stop there while ids
 * and names cover all 278. Out-of-range indices never fault: named lookups clamp, texts give an
 * empty string and defaults give 0.
 */
#include "processor/formats/HostParameterTable.h"

#include <array>
#include <cstdio>

namespace kqv {
namespace {

// Row i is host parameter i, as the trailing numbers mark, so the row order is the index order.
// The two floats may differ: Accent level tells the host 0.75 but starts at 0.5, and PCF Decay
// tells 0.0 but starts at 1.0.
const NamedHostParameter kNamedParameters[kNamedHostParameterCount] = {
    {"kLTSwitch", "LT/LC switch", HostParameterKind::onOff, 0.0f, 0.0f}, // 0
    {"kMTSwitch", "MT/MC switch", HostParameterKind::onOff, 0.0f, 0.0f}, // 1
    {"kHTSwitch", "HT/HC switch", HostParameterKind::onOff, 0.0f, 0.0f}, // 2
    {"kRSSwitch", "RS/CL switch", HostParameterKind::onOff, 0.0f, 0.0f}, // 3
    {"kCPSwitch", "CP/MA switch", HostParameterKind::onOff, 0.0f, 0.0f}, // 4
    {"kAClevel", "Accent level", HostParameterKind::continuous, 0.75f, 0.5f}, // 5
    {"kBDlevel", "BD level", HostParameterKind::continuous, 0.75f, 0.75f}, // 6
    {"kBDtone", "BD tone", HostParameterKind::continuous, 0.5f, 0.5f}, // 7
    {"kBDdecay", "BD decay", HostParameterKind::continuous, 0.5f, 0.5f}, // 8
    {"kSDlevel", "SD level", HostParameterKind::continuous, 0.75f, 0.75f}, // 9
    {"kSDtone", "SD tone", HostParameterKind::continuous, 0.5f, 0.5f}, // 10
    {"kSDsnappy", "SD snappy", HostParameterKind::continuous, 1.0f, 0.5f}, // 11
    {"kLTlevel", "LT/LC level", HostParameterKind::continuous, 0.75f, 0.75f}, // 12
    {"kLTtuning", "LT/LC tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 13
    {"kMTlevel", "MT/MC level", HostParameterKind::continuous, 0.75f, 0.75f}, // 14
    {"kMTtuning", "MT/MC tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 15
    {"kHTlevel", "HT/HC level", HostParameterKind::continuous, 0.75f, 0.75f}, // 16
    {"kHTtuning", "HT/HC tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 17
    {"kRSlevel", "RS/CL level", HostParameterKind::continuous, 0.75f, 0.75f}, // 18
    {"kCPlevel", "HC/MA level", HostParameterKind::continuous, 0.75f, 0.75f}, // 19
    {"kCBlevel", "CB level", HostParameterKind::continuous, 0.75f, 0.75f}, // 20
    {"kCBtuning", "CB tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 21
    {"kCYlevel", "CY level", HostParameterKind::continuous, 0.75f, 0.75f}, // 22
    {"kCYtone", "CY tone", HostParameterKind::continuous, 0.5f, 0.5f}, // 23
    {"kCYdecay", "CY decay", HostParameterKind::continuous, 0.5f, 0.5f}, // 24
    {"kOHlevel", "OH level", HostParameterKind::continuous, 0.75f, 0.75f}, // 25
    {"kOHdecay", "OH decay", HostParameterKind::continuous, 0.5f, 0.5f}, // 26
    {"kCHlevel", "CH level", HostParameterKind::continuous, 0.75f, 0.75f}, // 27
    {"kPCFamount", "PCF Amount", HostParameterKind::continuous, 0.0f, 0.5f}, // 28
    {"kPCFenable", "PCF Switch", HostParameterKind::waveSwitch, 0.0f, 0.0f}, // 29
    {"kPCFattack", "PCF Attack", HostParameterKind::continuous, 0.0f, 0.5f}, // 30
    {"kPCFdecay", "PCF Decay", HostParameterKind::continuous, 0.0f, 1.0f}, // 31
    {"kPCFmode", "PCF Mode", HostParameterKind::waveSwitch, 0.0f, 0.0f}, // 32
    {"kMasterVolume", "Master Volume", HostParameterKind::continuous, 0.5f, 0.5f}, // 33
    {"kPCFcutoff", "PCF Cutoff", HostParameterKind::continuous, 0.5f, 0.5f}, // 34
    {"kPCFresonance", "PCF Resonance", HostParameterKind::continuous, 0.0f, 0.0f}, // 35
    {"kPCFmangle", "PCF Mangle", HostParameterKind::continuous, 0.0f, 0.0f}, // 36
    {"kDrive", "PCF Drive", HostParameterKind::continuous, 0.0f, 0.0f}, // 37
    {"kCYtuning", "CY tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 38
    {"kBDtune", "BD tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 39
    {"kSDtune", "SD tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 40
    {"kLTdecay", "LT/LC decay", HostParameterKind::continuous, 1.0f, 0.5f}, // 41
    {"kMTdecay", "MT/MC decay", HostParameterKind::continuous, 1.0f, 0.5f}, // 42
    {"kHTdecay", "HT/HC decay", HostParameterKind::continuous, 1.0f, 0.5f}, // 43
    {"kCHdecay", "CH decay", HostParameterKind::continuous, 1.0f, 0.5f}, // 44
    {"kCrashTuning", "CB tuning2", HostParameterKind::continuous, 0.5f, 0.0f}, // 45
    {"kRideTune", "RD tuning", HostParameterKind::continuous, 0.5f, 0.0f}, // 46
    {"kBDselect", "BD select", HostParameterKind::continuous, 0.0f, 0.0f}, // 47
    {"kSDselect", "SD select", HostParameterKind::continuous, 0.0f, 0.0f}, // 48
    {"kLTselect", "LT select", HostParameterKind::continuous, 0.0f, 0.0f}, // 49
    {"kMTselect", "MT select", HostParameterKind::continuous, 0.0f, 0.0f}, // 50
    {"kHTselect", "HT select", HostParameterKind::continuous, 0.0f, 0.0f}, // 51
    {"kRSselect", "RS select", HostParameterKind::continuous, 0.0f, 0.0f}, // 52
    {"kCPselect", "CP select", HostParameterKind::continuous, 0.0f, 0.0f}, // 53
    {"kCBselect", "CB/CR select", HostParameterKind::continuous, 0.0f, 0.0f}, // 54
    {"kCYselect", "CY select", HostParameterKind::continuous, 0.0f, 0.0f}, // 55
    {"kOHselect", "OH select", HostParameterKind::continuous, 0.0f, 0.0f}, // 56
    {"kCHselect", "CH select", HostParameterKind::continuous, 0.0f, 0.0f}, // 57
    {"kFlamAmount", "Flam Amonut", HostParameterKind::continuous, 0.0f, 0.0f}, // 58
    {"kBDfx", "BD fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 59
    {"kSDfx", "SD fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 60
    {"kLTfx", "LT fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 61
    {"kMTfx", "MT fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 62
    {"kHTfx", "HT fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 63
    {"kRSfx", "RS fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 64
    {"kCPfx", "CP fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 65
    {"kCBfx", "CB/CR fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 66
    {"kCYfx", "CY fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 67
    {"kOHfx", "OH fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 68
    {"kCHfx", "CH fx", HostParameterKind::onOff, 0.0f, 1.0f}, // 69
    {"kBDmute", "BD mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 70
    {"kSDmute", "SD mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 71
    {"kLTmute", "LT mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 72
    {"kMTmute", "MT mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 73
    {"kHTmute", "HT mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 74
    {"kRSmute", "RS mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 75
    {"kCPmute", "CP mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 76
    {"kCBmute", "CB/CR mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 77
    {"kCYmute", "CY mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 78
    {"kOHmute", "OH mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 79
    {"kCHmute", "CH mute", HostParameterKind::onOff, 0.0f, 0.0f}, // 80
    {"kOHtuning", "OH tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 81
    {"kCHtuning", "CH tuning", HostParameterKind::continuous, 0.5f, 0.5f}, // 82
};

// The 195 generic parameters, host indices 83 to 277.
constexpr int kGenericParameterCount = kHostParameterCount - kNamedHostParameterCount;

struct GenericParameterTexts {
    // Twelve bytes hold the longest texts, "param199" and "Param199", with their terminators.
    std::array<std::array<char, 12>, kGenericParameterCount> ids;
    std::array<std::array<char, 12>, kGenericParameterCount> names;

    // snprintf writes through data() with the array's size, so a longer text would be cut rather
    // than overrun.
    GenericParameterTexts()
    {
        for (int g = 0; g < kGenericParameterCount; ++g) {
            // Generic slot g is host index g + 83 and carries number g + 5: host 83 becomes
            // "param5", host 277 "param199".
            const int n = g + kFirstGenericParameterNumber;
            std::snprintf(ids[size_t(g)].data(), ids[size_t(g)].size(), "param%d", n);
            std::snprintf(names[size_t(g)].data(), names[size_t(g)].size(), "Param%d", n);
        }
    }
};

const GenericParameterTexts& genericTexts()
{
    // Built on the first call. A function-local static is initialised once even under concurrent
    // calls and lives until program exit, so returned pointers stay valid.
    static const GenericParameterTexts texts;
    return texts;
}

// Initial value of a generic parameter that feeds the engine (83 to 165).
float genericDefault(int index)
{
    // Index 140 falls in the 131 to 142 range and gives 0.5; index 100 matches no range and gives
    // 0.
    if (index == 89 || (index >= 131 && index <= 142))
        return 0.5f; // one unnamed control, the pans and the master tune
    if ((index >= 92 && index <= 94) || (index >= 108 && index <= 118) || index == 143 ||
        (index >= 155 && index <= 165))
        return 1.0f; // sample releases, part lengths, master decay, part decays
    return 0.0f;
}

} // namespace

// Returns a reference into the static table, valid for the whole run.
const NamedHostParameter& namedHostParameter(int index)
{
    // Clamping means any index returns a real entry: -3 gives entry 0 (LT/LC switch) and 90 gives
    // entry 82 (CH tuning).
    if (index < 0)
        index = 0;
    if (index >= kNamedHostParameterCount)
        index = kNamedHostParameterCount - 1;
    return kNamedParameters[index];
}

const char* hostParameterId(int index)
{
    // An empty string rather than null, so the result can always be printed or compared without a
    // null check.
    if (index < 0 || index >= kHostParameterCount)
        return "";
    if (index < kNamedHostParameterCount)
        return kNamedParameters[index].id;
    // Index 100 reads generic slot 17, which is "param22".
    return genericTexts().ids[size_t(index - kNamedHostParameterCount)].data();
}

const char* hostParameterName(int index)
{
    if (index < 0 || index >= kHostParameterCount)
        return "";
    if (index < kNamedHostParameterCount)
        return kNamedParameters[index].name;
    return genericTexts().names[size_t(index - kNamedHostParameterCount)].data();
}

float parameterDefault(int index)
{
    // Indices 166 to 277 feed no engine parameter and start at 0, as do out-of-range ones.
    if (index < 0 || index >= kFedHostParameterCount)
        return 0.0f;
    // Named parameters start at initialValue, not declaredDefault: index 5 gives 0.5.
    if (index < kNamedHostParameterCount)
        return kNamedParameters[index].initialValue;
    return genericDefault(index);
}

// Walks indices 0 to 165 in order, taking named values for 0 to 82 and genericDefault for 83 to
// 165.
void resetParametersToDefaults(const std::function<void(int index, float value)>& setHostParameter)
{
    // An empty function makes the reset do nothing.
    if (!setHostParameter)
        return;
    // Master volume is skipped, so its current value survives a reset.
    for (int i = 0; i < kFedHostParameterCount; ++i)
        if (i != kMasterVolumeParameter)
            setHostParameter(i, parameterDefault(i));
}

} // namespace kqv
