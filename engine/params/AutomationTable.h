#pragma once
// Recorded parameter automation: up to 1024 points, each a value tied to a
// parameter, a pattern and a step, plus a clipboard that holds the points of
// one pattern. The table travels raw in the plug-in state, so its layout is a
// stored format: little-endian, 32776 bytes, offsets checked below.
//
// `count` and `clipboardCount` may arrive from a saved state with any value;
// every operation clamps them to 0..1024 where it uses them and never touches
// memory outside `points` and `clipboard`.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kqv {

struct AutomationPoint {
    int32_t parameter; // engine parameter index; kFreeParameter marks a free slot
    int32_t pattern;   // 0 to 127
    int32_t step;      // step within the pattern
    float value;

    static constexpr int32_t kFreeParameter = -1;

    bool isFree() const { return parameter == kFreeParameter; }
};

struct AutomationTable {
    static constexpr int kCapacity = 1024;

    // Slots 0 to count - 1 are searched; free slots may lie among them. A free
    // slot keeps its other fields.
    int32_t count;
    AutomationPoint points[kCapacity];
    int32_t clipboardCount;
    AutomationPoint clipboard[kCapacity];

    // An empty table: every point and clipboard entry zeroed and free, both
    // counts 0.
    AutomationTable();

    // Empties the table as the constructor does, clipboard included.
    void reset();

    // count := 0 and every point free. The clipboard is kept.
    void clear();

    // Overwrites the value of the point with these keys among the searched
    // slots, or adds a new point (see insertPoint).
    void record(int parameter, int pattern, int step, float value);

    // record() of each of the n points in order, with one pass over the
    // searched slots instead of one per point: n imported points cost
    // count + n log n steps, not count x n. Allocates nothing.
    void recordAll(const AutomationPoint* newPoints, int n);

    // Adds a point without looking for an existing one: into the first free
    // searched slot, else at slot count (which then grows by one). Dropped when
    // that slot would be 1024 or beyond. A point with parameter -1 leaves its
    // slot free.
    void insertPoint(int parameter, int pattern, int step, float value);

    // The value of the first searched point with these keys; -1 when none.
    float lookup(int parameter, int pattern, int step) const;

    // lookup() for parameters 0 to valueCount - 1 at once: values[i] becomes
    // lookup(i, pattern, step). One pass over the searched slots, so it costs
    // count + valueCount steps where separate lookups cost count x valueCount.
    void lookupStep(int pattern, int step, float* values, int valueCount) const;

    // True when a searched point has this parameter and pattern, at any step.
    bool findAutomationPoint(int parameter, int pattern) const;

    // findAutomationPoint() for parameters 0 to count - 1 at once, in one
    // pass over the searched slots.
    void findAutomatedParameters(int pattern, bool* automated, int count) const;

    // Copies every one of the 1024 slots whose pattern matches (free ones
    // included), whatever count says, into the clipboard.
    void copyPattern(int pattern);

    // Frees the pattern's searched points, then inserts each clipboard entry
    // for this pattern, in clipboard order.
    void pastePattern(int pattern);

    // Free the searched points of a pattern, of a parameter in every pattern,
    // or of one parameter in one pattern. count does not change.
    void freePattern(int pattern);
    void freeParameter(int parameter);
    void freePatternParameter(int parameter, int pattern);

    // count and clipboardCount clamped to 0..1024.
    int searchedCount() const { return clampCount(count); }
    int clipboardSize() const { return clampCount(clipboardCount); }

private:
    static int clampCount(int32_t n) { return n < 0 ? 0 : (n > kCapacity ? kCapacity : int(n)); }

    // Index of the first free searched slot at or after `from`, else the
    // searched count.
    int firstFreeSlot(int from) const;

    // Writes a point into `slot` (below 1024) and grows count when the slot
    // is the first one past the searched range.
    void writeSlot(int slot, const AutomationPoint& point);
};

static_assert(sizeof(AutomationPoint) == 16, "automation points are stored raw");
static_assert(offsetof(AutomationPoint, parameter) == 0 && offsetof(AutomationPoint, pattern) == 4 &&
                  offsetof(AutomationPoint, step) == 8 && offsetof(AutomationPoint, value) == 12,
              "automation point layout");
static_assert(std::is_standard_layout<AutomationTable>::value, "raw layout");
static_assert(std::is_trivially_copyable<AutomationTable>::value, "copied as raw bytes");
static_assert(sizeof(AutomationTable) == 32776, "automation table is stored raw");
static_assert(offsetof(AutomationTable, count) == 0 && offsetof(AutomationTable, points) == 4 &&
                  offsetof(AutomationTable, clipboardCount) == 16388 &&
                  offsetof(AutomationTable, clipboard) == 16392,
              "automation table layout");

} // namespace kqv
