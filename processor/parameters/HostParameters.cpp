/*
 * Creates the host parameters and the texts their values show as. createNamedParameterLayout turns
 * each entry of the shared named-parameter table into a 0..1 float or 0/1 int parameter.
 * addGenericParameters appends plain 0..1 floats for the remaining indices. fillParameterDefaults
 * copies the initial values for the fed indices. The text functions map NaN to 0 and saturate
 * instead of overflowing.
 */
#include "processor/parameters/HostParameters.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace kqv {

namespace {
// Version hint of every parameter id; the ids themselves never change.
constexpr int kParameterVersion = 1;
} // namespace

juce::String genericParameterId(int index)
{
    // Rejects both the named range and anything past the end. For example, index 83 gives "param5"
    // and 277 gives "param199".
    if (index < kNamedHostParameterCount || index >= kHostParameterCount)
        return {};
    return "param" + juce::String(index - kGenericNumberOffset);
}

juce::String genericParameterName(int index)
{
    if (index < kNamedHostParameterCount || index >= kHostParameterCount)
        return {};
    return "Param" + juce::String(index - kGenericNumberOffset);
}

juce::AudioProcessorValueTreeState::ParameterLayout createNamedParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Every named parameter spans 0..1, so its normalised value equals its plain value.
    const juce::NormalisableRange<float> unitRange(0.0f, 1.0f);
    for (int index = 0; index < kNamedHostParameterCount; ++index) {
        const NamedHostParameter& p = namedHostParameter(index);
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
            layout.add(std::make_unique<juce::AudioParameterInt>(
                id, p.name, 0, 1, int(p.declaredDefault),
                juce::AudioParameterIntAttributes()
                    .withStringFromValueFunction(parameterSwitchToText)
                    .withValueFromStringFunction(parameterSwitchFromText)));
            break;
        // Uses the same 0..1 int as onOff, but its texts name the two waveforms instead of showing
        // numbers.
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
    // addParameter appends, so this loop's order fixes each generic parameter's index. It only
    // lands on 83 onward when the named parameters were added first. The processor takes ownership
    // of each new parameter.
    for (int index = kNamedHostParameterCount; index < kHostParameterCount; ++index)
        processor.addParameter(new juce::AudioParameterFloat(
            juce::ParameterID(genericParameterId(index), kParameterVersion),
            genericParameterName(index), juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f));
}

void fillParameterDefaults(float (&defaults)[kParameterDefaultsSize])
{
    for (int i = 0; i < kDefaultedParameterCount; ++i)
        defaults[i] = parameterDefault(i);
}

// ---------------------------------------------------------------------------
// Value texts

namespace {

juce::String formatTwoDecimals(double value)
{
    char text[64];
    // %.2f always shows two decimals: 1 shows "1.00" and 0.5 shows "0.50".
    std::snprintf(text, sizeof(text), "%.2f", value);
    return juce::String(text);
}

// Truncation toward zero that stays defined for NaN and out-of-range values.
int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Checked before the cast, because converting a double outside int's range is undefined
    // behaviour. For example, 3e9 gives INT_MAX and -2.7 gives -2.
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
        // Accumulation stops once the magnitude passes INT_MAX + 1, so a long run of digits cannot
        // overflow long long, though the digits are still consumed. For example, "-2147483648"
        // reaches 2147483648 and returns INT_MIN.
        if (magnitude <= (long long)INT_MAX + 1)
            magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        return magnitude > (long long)INT_MAX ? INT_MIN : -int(magnitude);
    return magnitude > (long long)INT_MAX ? INT_MAX : int(magnitude);
}

} // namespace

juce::String parameterFloatToText(float value, int)
{
    return formatTwoDecimals(value);
}

float parameterFloatFromText(const juce::String& text)
{
    const double value = text.getDoubleValue();
    if (std::isnan(value))
        return 0.0f;
    // Values beyond float's range, infinities included, are clamped to ±FLT_MAX before narrowing,
    // since narrowing an out-of-range double to float is undefined.
    return float(std::fmin(std::fmax(value, -double(FLT_MAX)), double(FLT_MAX)));
}

juce::String parameterSwitchToText(int value, int)
{
    // A switch value shows as a number: 1 shows "1.00".
    return formatTwoDecimals(float(value));
}

int parameterSwitchFromText(const juce::String& text)
{
    // Truncates, so "0.9" reads as 0 and "1.5" as 1. The result is not limited to 0..1 here.
    return truncateToInt(text.getDoubleValue());
}

juce::String parameterIntToText(int value, int)
{
    // Any non-zero value names the square wave.
    return value != 0 ? "303 Square" : "303 Saw";
}

int parameterIntFromText(const juce::String& text)
{
    if (text == "303 Saw")
        return 0;
    if (text == "303 Square")
        return 1;
    // Any other text falls back to its leading integer, so " +1" reads as 1 and text without
    // digits reads as 0.
    return leadingInteger(text);
}

} // namespace kqv
