#include "params/AutomationTable.h"

#include <algorithm>
#include <cstdint>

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

namespace {

bool keyLess(const AutomationPoint& a, const AutomationPoint& b)
{
    if (a.parameter != b.parameter)
        return a.parameter < b.parameter;
    if (a.pattern != b.pattern)
        return a.pattern < b.pattern;
    return a.step < b.step;
}

bool sameKey(const AutomationPoint& a, const AutomationPoint& b)
{
    return a.parameter == b.parameter && a.pattern == b.pattern && a.step == b.step;
}

} // namespace

void AutomationTable::recordAll(const AutomationPoint* newPoints, int n)
{
    if (newPoints == nullptr)
        return;
    // In batches of at most kCapacity, so the working arrays fit the stack.
    for (int start = 0; start < n; start += kCapacity) {
        const int batch = std::min(n - start, int(kCapacity));
        const AutomationPoint* batchPoints = newPoints + start;
        // The batch's indices sorted by key (ties in batch order), and for
        // each the slot that holds its key: the first searched one, or the
        // one an earlier point of the batch was inserted into; -1 for none.
        int16_t order[kCapacity];
        int16_t slotOf[kCapacity];
        for (int i = 0; i < batch; ++i) {
            order[i] = int16_t(i);
            slotOf[i] = -1;
        }
        // Ties in batch order, without the buffer a stable sort would allocate.
        std::sort(order, order + batch, [&](int16_t a, int16_t b) {
            return keyLess(batchPoints[a], batchPoints[b]) || (!keyLess(batchPoints[b], batchPoints[a]) && a < b);
        });
        // The first point of each key's run stands for the run.
        const auto runOf = [&](const AutomationPoint& key) -> int {
            const int16_t* found = std::lower_bound(order, order + batch, key, [&](int16_t i, const AutomationPoint& k) {
                return keyLess(batchPoints[i], k);
            });
            return found != order + batch && sameKey(batchPoints[*found], key) ? *found : -1;
        };
        const int searched = searchedCount();
        for (int slot = 0; slot < searched; ++slot) {
            const int run = runOf(points[slot]);
            if (run >= 0 && slotOf[run] < 0)
                slotOf[run] = int16_t(slot);
        }
        int cursor = 0;
        for (int i = 0; i < batch; ++i) {
            const AutomationPoint& point = batchPoints[i];
            if (point.isFree()) {
                record(point.parameter, point.pattern, point.step, point.value);
                continue;
            }
            const int run = runOf(point);
            if (slotOf[run] >= 0) {
                points[slotOf[run]].value = point.value;
                continue;
            }
            // Every slot below the cursor is taken (nothing is freed here).
            const int slot = firstFreeSlot(cursor);
            if (slot >= kCapacity)
                continue; // full: dropped, as record() drops it
            writeSlot(slot, point);
            slotOf[run] = int16_t(slot);
            cursor = slot + 1;
        }
    }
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
