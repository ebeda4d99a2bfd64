#include "params/AutomationTable.h"

namespace kqv {

AutomationTable::AutomationTable()
{
    reset();
}

void AutomationTable::reset()
{
    const AutomationPoint empty{AutomationPoint::kFreeParameter, 0, 0, 0.0f};
    count = 0;
    clipboardCount = 0;
    for (auto& point : points)
        point = empty;
    for (auto& entry : clipboard)
        entry = empty;
}

void AutomationTable::clear()
{
    count = 0;
    for (auto& point : points)
        point.parameter = AutomationPoint::kFreeParameter;
}

int AutomationTable::firstFreeSlot(int from) const
{
    const int n = searchedCount();
    for (int i = from < 0 ? 0 : from; i < n; ++i)
        if (points[i].isFree())
            return i;
    return n;
}

void AutomationTable::writeSlot(int slot, const AutomationPoint& point)
{
    points[slot] = point;
    if (slot == searchedCount())
        count = slot + 1;
}

void AutomationTable::record(int parameter, int pattern, int step, float value)
{
    const int n = searchedCount();
    for (int i = 0; i < n; ++i) {
        AutomationPoint& p = points[i];
        if (p.parameter == parameter && p.pattern == pattern && p.step == step) {
            p.value = value;
            return;
        }
    }
    insertPoint(parameter, pattern, step, value);
}

void AutomationTable::insertPoint(int parameter, int pattern, int step, float value)
{
    const int slot = firstFreeSlot(0);
    if (slot >= kCapacity)
        return; // full
    writeSlot(slot, AutomationPoint{parameter, pattern, step, value});
}

float AutomationTable::lookup(int parameter, int pattern, int step) const
{
    if (parameter == AutomationPoint::kFreeParameter)
        return -1.0f;
    const int n = searchedCount();
    for (int i = 0; i < n; ++i) {
        const AutomationPoint& p = points[i];
        if (p.parameter == parameter && p.pattern == pattern && p.step == step)
            return p.value;
    }
    return -1.0f;
}

void AutomationTable::lookupStep(int pattern, int step, float* values, int valueCount) const
{
    if (values == nullptr || valueCount <= 0)
        return;
    for (int i = 0; i < valueCount; ++i)
        values[i] = -1.0f;
    // Walking backwards lets the first matching slot write last, which is the
    // one lookup() would find.
    for (int i = searchedCount() - 1; i >= 0; --i) {
        const AutomationPoint& p = points[i];
        if (p.pattern == pattern && p.step == step && p.parameter >= 0 && p.parameter < valueCount)
            values[p.parameter] = p.value;
    }
}

bool AutomationTable::findAutomationPoint(int parameter, int pattern) const
{
    if (parameter == AutomationPoint::kFreeParameter)
        return false;
    const int n = searchedCount();
    for (int i = 0; i < n; ++i)
        if (points[i].parameter == parameter && points[i].pattern == pattern)
            return true;
    return false;
}

void AutomationTable::findAutomatedParameters(int pattern, bool* automated, int count) const
{
    for (int i = 0; i < count; ++i)
        automated[i] = false;
    const int n = searchedCount();
    for (int i = 0; i < n; ++i) {
        const int parameter = points[i].parameter;
        if (points[i].pattern == pattern && parameter >= 0 && parameter < count)
            automated[parameter] = true;
    }
}

void AutomationTable::copyPattern(int pattern)
{
    int copied = 0;
    for (const auto& point : points)
        if (point.pattern == pattern)
            clipboard[copied++] = point;
    clipboardCount = copied;
}

void AutomationTable::pastePattern(int pattern)
{
    freePattern(pattern);

    // Every slot below the cursor is taken, so the search for the first free
    // slot can start there; an entry with parameter -1 leaves its slot free
    // and the cursor where it was.
    int cursor = 0;
    const int entries = clipboardSize();
    for (int k = 0; k < entries; ++k) {
        const AutomationPoint& entry = clipboard[k];
        const int slot = firstFreeSlot(cursor);
        if (slot >= kCapacity)
            continue; // no room for this entry
        writeSlot(slot, AutomationPoint{entry.parameter, pattern, entry.step, entry.value});
        cursor = entry.isFree() ? slot : slot + 1;
    }
}

void AutomationTable::freePattern(int pattern)
{
    const int n = searchedCount();
    for (int i = 0; i < n; ++i)
        if (points[i].pattern == pattern)
            points[i].parameter = AutomationPoint::kFreeParameter;
}

void AutomationTable::freeParameter(int parameter)
{
    const int n = searchedCount();
    for (int i = 0; i < n; ++i)
        if (points[i].parameter == parameter)
            points[i].parameter = AutomationPoint::kFreeParameter;
}

void AutomationTable::freePatternParameter(int parameter, int pattern)
{
    const int n = searchedCount();
    for (int i = 0; i < n; ++i)
        if (points[i].parameter == parameter && points[i].pattern == pattern)
            points[i].parameter = AutomationPoint::kFreeParameter;
}

} // namespace kqv
