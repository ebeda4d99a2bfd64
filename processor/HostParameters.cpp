/*
 * Defines the plugin's host parameters and the text the host shows for them. The named table gives
 * each parameter an index, id, display name, kind, a declared default that the host resets to and
 * an initial value that the program resets to. createNamedParameterLayout turns each row into a
 * framework parameter according to its kind, while addGenericParameters adds plain 0..1 float
 * parameters for the indices between the named count and kHostParameterCount.
 * fillParameterDefaults builds the program's reset values from the initial values and fixed index
 * ranges. The text functions map NaN and out-of-range text to defined results.
 */
#include "processor/HostParameters.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace kqv {

namespace {
// One-letter kind aliases keep each table row on a single line.
constexpr auto F = HostParameterKind::continuous;
constexpr auto S = HostParameterKind::onOff;
constexpr auto W = HostParameterKind::waveSwitch;

// Version hint of every parameter id; the ids themselves never change.
constexpr int kParameterVersion = 1;
} // namespace

// The declared default and the initial value differ on purpose in places (the
// accent level, snappy, the filter envelope, the tom and hat decays, the
// second tunings and the fx switches): a host's own reset goes to the declared
// default, the program's reset to the initial value.
const HostParameter namedHostParameters[kNamedHostParameterCount] = {
    {0, "kLTSwitch", "LT/LC switch", S, 0.0f, 0.0f},
    {1, "kMTSwitch", "MT/MC switch", S, 0.0f, 0.0f},
    {2, "kHTSwitch", "HT/HC switch", S, 0.0f, 0.0f},
    {3, "kRSSwitch", "RS/CL switch", S, 0.0f, 0.0f},
    {4, "kCPSwitch", "CP/MA switch", S, 0.0f, 0.0f},
    {5, "kAClevel", "Accent level", F, 0.75f, 0.5f},
    {6, "kBDlevel", "BD level", F, 0.75f, 0.75f},
    {7, "kBDtone", "BD tone", F, 0.5f, 0.5f},
    {8, "kBDdecay", "BD decay", F, 0.5f, 0.5f},
    {9, "kSDlevel", "SD level", F, 0.75f, 0.75f},
    {10, "kSDtone", "SD tone", F, 0.5f, 0.5f},
    {11, "kSDsnappy", "SD snappy", F, 1.0f, 0.5f},
    {12, "kLTlevel", "LT/LC level", F, 0.75f, 0.75f},
    {13, "kLTtuning", "LT/LC tuning", F, 0.5f, 0.5f},
    {14, "kMTlevel", "MT/MC level", F, 0.75f, 0.75f},
    {15, "kMTtuning", "MT/MC tuning", F, 0.5f, 0.5f},
    {16, "kHTlevel", "HT/HC level", F, 0.75f, 0.75f},
    {17, "kHTtuning", "HT/HC tuning", F, 0.5f, 0.5f},
    {18, "kRSlevel", "RS/CL level", F, 0.75f, 0.75f},
    {19, "kCPlevel", "HC/MA level", F, 0.75f, 0.75f},
    {20, "kCBlevel", "CB level", F, 0.75f, 0.75f},
    {21, "kCBtuning", "CB tuning", F, 0.5f, 0.5f},
    {22, "kCYlevel", "CY level", F, 0.75f, 0.75f},
    {23, "kCYtone", "CY tone", F, 0.5f, 0.5f},
    {24, "kCYdecay", "CY decay", F, 0.5f, 0.5f},
    {25, "kOHlevel", "OH level", F, 0.75f, 0.75f},
    {26, "kOHdecay", "OH decay", F, 0.5f, 0.5f},
    {27, "kCHlevel", "CH level", F, 0.75f, 0.75f},
    {28, "kPCFamount", "PCF Amount", F, 0.0f, 0.5f},
    {29, "kPCFenable", "PCF Switch", W, 0.0f, 0.0f},
    {30, "kPCFattack", "PCF Attack", F, 0.0f, 0.5f},
    {31, "kPCFdecay", "PCF Decay", F, 0.0f, 1.0f},
    {32, "kPCFmode", "PCF Mode", W, 0.0f, 0.0f},
    {33, "kMasterVolume", "Master Volume", F, 0.5f, 0.5f},
    {34, "kPCFcutoff", "PCF Cutoff", F, 0.5f, 0.5f},
    {35, "kPCFresonance", "PCF Resonance", F, 0.0f, 0.0f},
    {36, "kPCFmangle", "PCF Mangle", F, 0.0f, 0.0f},
    {37, "kDrive", "PCF Drive", F, 0.0f, 0.0f},
    {38, "kCYtuning", "CY tuning", F, 0.5f, 0.5f},
    {39, "kBDtune", "BD tuning", F, 0.5f, 0.5f},
    {40, "kSDtune", "SD tuning", F, 0.5f, 0.5f},
    {41, "kLTdecay", "LT/LC decay", F, 1.0f, 0.5f},
    {42, "kMTdecay", "MT/MC decay", F, 1.0f, 0.5f},
    {43, "kHTdecay", "HT/HC decay", F, 1.0f, 0.5f},
    {44, "kCHdecay", "CH decay", F, 1.0f, 0.5f},
    {45, "kCrashTuning", "CB tuning2", F, 0.5f, 0.0f},
    {46, "kRideTune", "RD tuning", F, 0.5f, 0.0f},
    {47, "kBDselect", "BD select", F, 0.0f, 0.0f},
    {48, "kSDselect", "SD select", F, 0.0f, 0.0f},
    {49, "kLTselect", "LT select", F, 0.0f, 0.0f},
    {50, "kMTselect", "MT select", F, 0.0f, 0.0f},
    {51, "kHTselect", "HT select", F, 0.0f, 0.0f},
    {52, "kRSselect", "RS select", F, 0.0f, 0.0f},
    {53, "kCPselect", "CP select", F, 0.0f, 0.0f},
    {54, "kCBselect", "CB/CR select", F, 0.0f, 0.0f},
    {55, "kCYselect", "CY select", F, 0.0f, 0.0f},
    {56, "kOHselect", "OH select", F, 0.0f, 0.0f},
    {57, "kCHselect", "CH select", F, 0.0f, 0.0f},
    {58, "kFlamAmount", "Flam Amonut", F, 0.0f, 0.0f},
    {59, "kBDfx", "BD fx", S, 0.0f, 1.0f},
    {60, "kSDfx", "SD fx", S, 0.0f, 1.0f},
    {61, "kLTfx", "LT fx", S, 0.0f, 1.0f},
    {62, "kMTfx", "MT fx", S, 0.0f, 1.0f},
    {63, "kHTfx", "HT fx", S, 0.0f, 1.0f},
    {64, "kRSfx", "RS fx", S, 0.0f, 1.0f},
    {65, "kCPfx", "CP fx", S, 0.0f, 1.0f},
    {66, "kCBfx", "CB/CR fx", S, 0.0f, 1.0f},
    {67, "kCYfx", "CY fx", S, 0.0f, 1.0f},
    {68, "kOHfx", "OH fx", S, 0.0f, 1.0f},
    {69, "kCHfx", "CH fx", S, 0.0f, 1.0f},
    {70, "kBDmute", "BD mute", S, 0.0f, 0.0f},
    {71, "kSDmute", "SD mute", S, 0.0f, 0.0f},
    {72, "kLTmute", "LT mute", S, 0.0f, 0.0f},
    {73, "kMTmute", "MT mute", S, 0.0f, 0.0f},
    {74, "kHTmute", "HT mute", S, 0.0f, 0.0f},
    {75, "kRSmute", "RS mute", S, 0.0f, 0.0f},
    {76, "kCPmute", "CP mute", S, 0.0f, 0.0f},
    {77, "kCBmute", "CB/CR mute", S, 0.0f, 0.0f},
    {78, "kCYmute", "CY mute", S, 0.0f, 0.0f},
    {79, "kOHmute", "OH mute", S, 0.0f, 0.0f},
    {80, "kCHmute", "CH mute", S, 0.0f, 0.0f},
    {81, "kOHtuning", "OH tuning", F, 0.5f, 0.5f},
    {82, "kCHtuning", "CH tuning", F, 0.5f, 0.5f},
};

// Only generic indices, from kNamedHostParameterCount up to but not including kHostParameterCount,
// get an id; any other index gives an empty string. The number shown is the index minus
// kGenericNumberOffset.
juce::String genericParameterId(int index)
{
    if (index < kNamedHostParameterCount || index >= kHostParameterCount)
        return {};
    return "param" + juce::String(index - kGenericNumberOffset);
}

// This uses the same range and numbering as genericParameterId, so the id and name of one index
// always carry the same number.
juce::String genericParameterName(int index)
{
    if (index < kNamedHostParameterCount || index >= kHostParameterCount)
        return {};
    return "Param" + juce::String(index - kGenericNumberOffset);
}

// Every parameter here has a 0..1 range. Continuous rows become float parameters shown with two
// decimals, on/off rows become integer parameters shown as 0.00 or 1.00, and wave switches become
// integer parameters shown as 303 Saw or 303 Square. Only the declared default reaches the host;
// the initial value is used by fillParameterDefaults.
juce::AudioProcessorValueTreeState::ParameterLayout createNamedParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const juce::NormalisableRange<float> unitRange(0.0f, 1.0f);
    for (const auto& p : namedHostParameters) {
        const juce::ParameterID id(p.id, kParameterVersion);
        switch (p.kind) {
        case HostParameterKind::continuous:
            layout.add(std::make_unique<juce::AudioParameterFloat>(
                id, p.name, unitRange, p.declaredDefault,
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction(parameterFloatToText)
                    .withValueFromStringFunction(parameterFloatFromText)));
            break;
        case HostParameterKind::onOff:
            // int() truncates the declared default, so a switch row declaring 0.5 would start at
            // 0; each switch row in the table declares 0.
            layout.add(std::make_unique<juce::AudioParameterInt>(
                id, p.name, 0, 1, int(p.declaredDefault),
                juce::AudioParameterIntAttributes()
                    .withStringFromValueFunction(parameterSwitchToText)
                    .withValueFromStringFunction(parameterSwitchFromText)));
            break;
        case HostParameterKind::waveSwitch:
            layout.add(std::make_unique<juce::AudioParameterInt>(
                id, p.name, 0, 1, int(p.declaredDefault),
                juce::AudioParameterIntAttributes()
                    .withStringFromValueFunction(parameterIntToText)
                    .withValueFromStringFunction(parameterIntFromText)));
            break;
        }
    }
    return layout;
}

void addGenericParameters(juce::AudioProcessor& processor)
{
    // Generic parameters are added straight to the processor, which takes ownership of each raw
    // pointer; they start at 0 and use the framework's own value text.
    for (int index = kNamedHostParameterCount; index < kHostParameterCount; ++index)
        processor.addParameter(new juce::AudioParameterFloat(
            juce::ParameterID(genericParameterId(index), kParameterVersion),
            genericParameterName(index), juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f));
}

void fillParameterDefaults(float (&defaults)[kParameterDefaultsSize])
{
    // Indices below kDefaultedParameterCount start at 0, so any index without a named row or a
    // fixed range stays 0.
    for (int i = 0; i < kDefaultedParameterCount; ++i)
        defaults[i] = 0.0f;
    // Each value is placed by the row's own index field, not by its position in the table.
    for (const auto& p : namedHostParameters)
        defaults[p.index] = p.initialValue;

    // Ranges are inclusive: fill(108, 118, 1.0f) sets eleven entries, one per part, matching the
    // eleven fx and mute rows. The fixed ranges need kParameterDefaultsSize to be above 165.
    const auto fill = [&defaults](int first, int last, float value) {
        for (int i = first; i <= last; ++i)
            defaults[i] = value;
    };
    fill(89, 89, 0.5f);
    fill(92, 94, 1.0f);   // RS, CP and CB player release
    fill(108, 118, 1.0f); // part lengths
    fill(131, 141, 0.5f); // part pans
    fill(142, 142, 0.5f); // master tune
    fill(143, 143, 1.0f); // master decay
    fill(155, 165, 1.0f); // the per-part "decay" controls
}

// ---------------------------------------------------------------------------
// Value texts

namespace {

// The buffer holds any float: FLT_MAX prints as 39 digits plus a sign, a point and two decimals,
// 43 characters in all. For example, 0.5 gives 0.50 and 1 gives 1.00.
juce::String formatTwoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return juce::String(text);
}

// Truncation toward zero that stays defined for NaN and out-of-range values.
int truncateToInt(double value)
{
    // Examples: 1.9 gives 1, -1.9 gives -1, 1e20 gives INT_MAX, -1e20 gives INT_MIN and NaN gives
    // 0.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

// The leading decimal integer of a text (after blanks, with an optional sign),
// 0 when there is none; saturates instead of overflowing.
int leadingInteger(const juce::String& text)
{
    // Examples: "  -12abc" gives -12, "+7" gives 7, "abc" or "-" gives 0, and "99999999999" gives
    // INT_MAX.
    auto p = text.getCharPointer();
    while (!p.isEmpty() && p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long magnitude = 0;
    while (!p.isEmpty() && *p >= '0' && *p <= '9') {
        // Digits stop being added once magnitude passes INT_MAX + 1, so the long long never
        // overflows however long the text is. INT_MAX + 1 itself is still reached, so -2147483648
        // comes back as INT_MIN exactly.
        if (magnitude <= (long long)INT_MAX + 1)
            magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        return magnitude > (long long)INT_MAX ? INT_MIN : -int(magnitude);
    return magnitude > (long long)INT_MAX ? INT_MAX : int(magnitude);
}

} // namespace

// The second argument, a maximum length, is ignored.
juce::String parameterFloatToText(float value, int)
{
    return formatTwoDecimals(value);
}

float parameterFloatFromText(const juce::String& text)
{
    // Text without a number reads as 0. The clamp to plus or minus FLT_MAX keeps the float finite,
    // so "1e300" gives FLT_MAX.
    const double value = text.getDoubleValue();
    if (std::isnan(value))
        return 0.0f;
    return float(std::fmin(std::fmax(value, -double(FLT_MAX)), double(FLT_MAX)));
}

juce::String parameterSwitchToText(int value, int)
{
    // A switch shows as 0.00 or 1.00, the same format as a continuous value.
    return formatTwoDecimals(float(value));
}

int parameterSwitchFromText(const juce::String& text)
{
    // Reads the text as a number and truncates it: 1.00 gives 1, 0.7 gives 0, and text without a
    // number gives 0.
    return truncateToInt(text.getDoubleValue());
}

juce::String parameterIntToText(int value, int)
{
    // Any nonzero value shows as 303 Square.
    return value != 0 ? "303 Square" : "303 Saw";
}

int parameterIntFromText(const juce::String& text)
{
    // The two exact labels are checked first; any other text falls back to its leading integer, so
    // 1 gives 1 and 2 gives 2.
    if (text == "303 Saw")
        return 0;
    if (text == "303 Square")
        return 1;
    return leadingInteger(text);
}

} // namespace kqv
