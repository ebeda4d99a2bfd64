/*
 * Sums six looping sources into one mono value that is held between control steps. Each slot plays
 * its sample file when that file holds data, and otherwise plays its integer table scaled by
 * kTableScale. Only at a control step does tick read and advance the slots. One position per slot
 * serves both sources, so it is range-checked against whichever source is active.
 */
#include "voices/606/Metal606.h"

namespace kqv {

Metal606::Metal606() = default;

bool Metal606::loadSampleFile(int slot, const char* path)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    return slots[slot].file.loadFile(path, 0);
}

SampleBuffer* Metal606::getSampleSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return slots[slot].file.get();
}

void Metal606::setTable(int slot, const int32_t* values, int32_t length)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    slots[slot].table = values;
    // A negative length is stored as 0, so the slot adds nothing and its position stays at 0.
    slots[slot].tableLength = length > 0 ? length : 0;
    slots[slot].position = 0;
}

float Metal606::tick()
{
    if (advanceControlPhase()) {
        float sum = 0.0f;
        for (Slot& slot : slots) {
            const SampleBuffer* file = slot.file.current();
            const int32_t pos = slot.position;
            int32_t length;
            if (file->data != nullptr && file->length > 0) {
                length = file->length;
                if (pos >= 0 && pos < length)
                    sum += file->data[pos];
            } else {
                length = slot.tableLength;
                if (slot.table != nullptr && pos >= 0 && pos < length)
                    sum += float(slot.table[pos]) * kTableScale;
            }
            // Wraps at the active length: with length 4 the positions run 0, 1, 2, 3, 0; with
            // length 0 the position stays at 0.
            slot.position = (pos + 1 < length) ? pos + 1 : 0;
        }
        heldValue = sum;
    }
    countSample();
    return heldValue;
}

} // namespace kqv
