// Parameter store of the engine: current values, per-pattern stored values,
// automation recording and the reload of stored and automated values.

#include "synth/Synth808.h"

#include <algorithm>

namespace kqv {
namespace {

int clampPattern(int p)
{
    return std::clamp(p, 0, kPatternCount - 1);
}

int clampSlot(int i)
{
    return std::clamp(i, 0, kParameterSlotCount - 1);
}

} // namespace

// Returns false without writing anything when the slot is outside 0..kParameterSlotCount-1. The
// current value is always written, but the pattern's stored value only while usePatternParameters
// is set. `recorded` is filled, and true returned, only while the PCF row is being edited, pattern
// writing is on and the value differs from the pattern's stored one.
bool Synth808::storeParameter(int i, float v, AutomationPoint& recorded)
{
    if (i < 0 || i >= kParameterSlotCount)
        return false;
    const int p = clampPattern(currentPattern);
    // Compared with the stored value before anything is written; NaN counts
    // as a change.
    const bool changed = !(v == patternParameters[p][i]);
    parameters[i].value = v;
    if (usePatternParameters)
        patternParameters[p][i] = v;
    if (editPart == PCFRow && changed && patternWrite) {
        recorded = {i, p, currentStep, v};
        return true;
    }
    return false;
}

void Synth808::setParameter(int i, float v)
{
    AutomationPoint recorded{};
    if (storeParameter(i, v, recorded))
        automation.record(recorded.parameter, recorded.pattern, recorded.step, recorded.value);
}

void Synth808::setParameters(const ParameterChange* changes, int n)
{
    if (changes == nullptr)
        return;
    // Points are gathered in a fixed array and handed over in batches. When the array is full it
    // is flushed before the next change is stored, so any n fits and no point is lost.
    AutomationPoint recorded[kParameterSlotCount];
    int count = 0;
    for (int k = 0; k < n; ++k) {
        if (count == kParameterSlotCount) {
            automation.recordAll(recorded, count);
            count = 0;
        }
        if (storeParameter(changes[k].index, changes[k].value, recorded[count]))
            ++count;
    }
    automation.recordAll(recorded, count);
}

// Only a valid slot becomes the last touched one; an out-of-range index leaves it as it was.
void Synth808::setParameterAndRemember(int i, float v)
{
    setParameter(i, v);
    if (i >= 0 && i < kParameterSlotCount)
        lastTouchedParameter = i;
}

void Synth808::setPatternParameter(int i, int p, float v)
{
    patternParameters[clampPattern(p)][clampSlot(i)] = v;
}

float Synth808::getPatternParameter(int i, int p) const
{
    return patternParameters[clampPattern(p)][clampSlot(i)];
}

float Synth808::getParameterValue(int i) const
{
    return parameters[clampSlot(i)].value;
}

float Synth808::getPatternParameterOrCurrent(int i, int p) const
{
    return usePatternParameters ? getPatternParameter(i, p) : getParameterValue(i);
}

float Synth808::getEffectiveParameter(int i) const
{
    return getPatternParameterOrCurrent(i, currentPattern);
}

bool Synth808::findAutomationPoint(int i) const
{
    return automation.findAutomationPoint(i, clampPattern(currentPattern));
}

// A negative automated value, or NaN, means no automation point at this step, so the pattern's
// stored value is used. Only the first kEngineParameterCount slots are reloaded, and `s` is passed
// on unclamped.
void Synth808::reloadParameters(int p, int s)
{
    p = clampPattern(p);
    float automated[kEngineParameterCount];
    automation.lookupStep(p, s, automated, kEngineParameterCount);
    for (int i = 0; i < kEngineParameterCount; ++i) {
        const float v = automated[i];
        parameters[i].value = (v >= 0.0f) ? v : patternParameters[p][i];
    }
}

} // namespace kqv
