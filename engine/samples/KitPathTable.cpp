/*
 * Keeps the sample paths as fixed-size, zero-padded byte slots, one row of slots per pattern. Each
 * access clamps the pattern into 0..127, refuses a bad part before taking the lock, and copies
 * bytes under the table's mutex.
 */
#include "samples/KitPathTable.h"

#include <cstring>

namespace kqv {
namespace {

int heldPattern(int pattern)
{
    // Out-of-range patterns fold onto the nearest end: -5 reaches pattern 0, and 200 reaches
    // pattern 127.
    return pattern < 0 ? 0 : (pattern >= kKitPatternCount ? kKitPatternCount - 1 : pattern);
}

bool isPart(int part)
{
    return part >= 0 && part < kPartCount;
}

} // namespace

KitPathTable::KitPathTable()
{
    // Every slot starts as zero bytes, so every path is empty and terminated.
    std::memset(rows, 0, sizeof rows);
}

void KitPathTable::copyRow(int pattern, KitPathRow& out) const
{
    const std::lock_guard<std::mutex> guard(lock);
    std::memcpy(out, rows[heldPattern(pattern)], sizeof out);
}

void KitPathTable::setRow(int pattern, const KitPathRow& row)
{
    const std::lock_guard<std::mutex> guard(lock);
    KitPathRow& target = rows[heldPattern(pattern)];
    std::memcpy(target, row, sizeof target);
    // The incoming row may lack terminators, so the last byte of each slot is forced to 0 to keep
    // path() and hasPath() inside the slot.
    for (auto& path : target)
        path[kKitPathSize - 1] = '\0';
}

bool KitPathTable::setPath(int pattern, int part, const char* path, size_t length)
{
    // This check comes before the lock is taken. A length of kKitPathSize or more leaves the slot
    // untouched and returns false.
    if (!isPart(part) || path == nullptr || length >= size_t(kKitPathSize))
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    char* target = rows[heldPattern(pattern)][part];
    // memmove allows path to overlap the slot itself. Zeroing the rest pads and terminates the
    // path, since length is at most kKitPathSize - 1.
    std::memmove(target, path, length);
    std::memset(target + length, 0, size_t(kKitPathSize) - length);
    return true;
}

bool KitPathTable::setPath(int pattern, int part, const char* path)
{
    return path != nullptr && setPath(pattern, part, path, std::strlen(path));
}

std::string KitPathTable::path(int pattern, int part) const
{
    if (!isPart(part))
        return {};
    const std::lock_guard<std::mutex> guard(lock);
    const char* p = rows[heldPattern(pattern)][part];
    // strnlen keeps the read inside the slot.
    return std::string(p, strnlen(p, kKitPathSize));
}

bool KitPathTable::hasPath(int pattern, int part) const
{
    if (!isPart(part))
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    return rows[heldPattern(pattern)][part][0] != '\0';
}

} // namespace kqv
