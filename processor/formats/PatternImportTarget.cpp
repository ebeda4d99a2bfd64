/*
 * Carries out the engine's parameter setter and pattern selection on the referenced engine fields,
 * holding every index in range before it reaches those arrays.
 */
#include "processor/formats/PatternImportTarget.h"

#include "patterns/PartId.h"

namespace kqv {
namespace {

int clampIndex(int value, int count)
{
    return value < 0 ? 0 : (value >= count ? count - 1 : value);
}

} // namespace

void PatternImportTarget::setParameter(int index, float value, std::vector<AutomationPoint>& recorded)
{
    const int i = clampIndex(index, kParameterSlotCount);
    const int pattern = clampIndex(currentPattern, kPatternCount);
    // This is compared before the stored value may be overwritten below; otherwise no recorded
    // point would ever see a change.
    const bool changed = !(value == patternParameters[pattern][i]);
    parameters[i].value = value;
    if (usePatternParameters != 0)
        patternParameters[pattern][i] = value;
    if (editPart == PCFRow && changed && patternWrite != 0)
        recorded.push_back({i, pattern, currentStep, value});
}

void PatternImportTarget::selectPattern(int pattern)
{
    const int p = clampIndex(pattern, kPatternCount);
    nextPattern = p;
    if (switchPatternImmediately != 0)
        currentPattern = p;
}

} // namespace kqv
