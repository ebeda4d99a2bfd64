/*
 * Holds pattern fields, automation points, parameter values and tempo to their ranges, leaving
 * values already in range untouched.
 */
#include "processor/state/StateValueBounds.h"

#include <algorithm>
#include <cmath>

namespace kqv {
namespace {

int8_t clampByte(int8_t value, int lowest, int highest)
{
    // Widened to int so the bounds compare as ints before narrowing back.
    return int8_t(std::clamp(int(value), lowest, highest));
}

void boundPoint(AutomationPoint& point)
{
    if (!std::isfinite(point.value))
        point.value = 0.0f;
    else if (point.value > 1.0f)
        point.value = 1.0f;
}

} // namespace

void boundPatternRecord(Pattern& pattern)
{
    pattern.length = clampByte(pattern.length, 1, kMaxPatternSteps);
    pattern.shuffle = clampByte(pattern.shuffle, 0, 127);
    pattern.scale = clampByte(pattern.scale, 0, 3);
    pattern.flam = clampByte(pattern.flam, 0, 127);
}

void boundAutomationTable(AutomationTable& table)
{
    table.count = table.searchedCount();
    table.clipboardCount = table.clipboardSize();
    for (AutomationPoint& point : table.points)
        boundPoint(point);
    for (AutomationPoint& point : table.clipboard)
        boundPoint(point);
}

float boundParameterValue(float value)
{
    // std::clamp returns NaN unchanged, since every comparison with it is false, so NaN is handled
    // first; infinities clamp to 0 or 1.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

double boundTempo(double bpm)
{
    // 1500 becomes 999, and both infinities become 120.
    if (!std::isfinite(bpm))
        return 120.0;
    return std::clamp(bpm, 1.0, 999.0);
}

} // namespace kqv
