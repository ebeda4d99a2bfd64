/*
 * Holds the one process-wide SkinSettings, plus helpers for its scale and display name.
 */
#include "editor/skin/formats/SkinSettings.h"

#include <cmath>

namespace kqv {

SkinSettings& processSkinSettings()
{
    static SkinSettings settings;
    return settings;
}

float usableSkinScale(float scale)
{
    if (!std::isfinite(scale) || scale < 0.25f || scale > 4.0f)
        return 1.0f;
    return scale;
}

std::string skinDisplayNameOf(const std::string& skinFileName)
{
    // Cut at the last dot: "a.b.skn" gives "a.b".
    const size_t dot = skinFileName.rfind('.');
    return dot == std::string::npos ? skinFileName : skinFileName.substr(0, dot);
}

} // namespace kqv
