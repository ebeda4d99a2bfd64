/*
 * Pins how the fixed-capacity automation table behaves: how record, insertPoint, the free calls,
 * copy and paste pick slots, how count limits the slots searched, the raw byte layout of a saved
 * state, and that corrupt counts stay inside the table. A free slot has parameter -1 and keeps its
 * other fields. record reuses the first free searched slot before appending, drops a new point
 * when the table is full, and overwrites a point with the same keys. Tables are compared slot by
 * slot, field by field, with samePoint. Two tests check that batch calls match the single calls on
 * pseudo-random tables.
 */
#include "params/AutomationTable.h"
#include "params/EngineParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace kqv;

namespace {

// kFull is the number of slots in both the points and the clipboard arrays.
constexpr int kFull = AutomationTable::kCapacity;

// Fills every slot with a distinct point: parameter i % 166, pattern i / 166,
// step 1, value i / 1024.
void fillTable(AutomationTable& t)
{
    for (int i = 0; i < kFull; ++i)
        t.record(i % kEngineParameterCount, i / kEngineParameterCount, 1, float(i) / kFull);
}

struct ExpectedSlot {
    int slot;
    AutomationPoint point;
};

bool samePoint(const AutomationPoint& a, const AutomationPoint& b)
{
    // Values are compared exactly, since every test stores and reads back the same floats.
    return a.parameter == b.parameter && a.pattern == b.pattern && a.step == b.step && a.value == b.value;
}

} // namespace

TEST(AutomationTable, NewTableIsEmptyAndRawBytesRoundTrip)
{
    auto t = std::make_unique<AutomationTable>();
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(t->clipboardCount, 0);
    for (int i = 0; i < kFull; ++i) {
        // A fresh slot is free, with parameter -1 and every other field zero.
        ASSERT_TRUE(samePoint(t->points[i], {-1, 0, 0, 0.0f})) << i;
        ASSERT_TRUE(samePoint(t->clipboard[i], {-1, 0, 0, 0.0f})) << i;
    }

    // A block as a saved state holds it: count 2, two points, one clipboard
    // entry, all little-endian.
    std::vector<uint8_t> bytes(sizeof(AutomationTable), 0);
    auto put32 = [&bytes](size_t offset, uint32_t v) {
        for (int b = 0; b < 4; ++b)
            bytes[offset + size_t(b)] = uint8_t(v >> (8 * b));
    };
    auto floatBits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    // Layout: count at offset 0, then 16-byte points of parameter, pattern, step and value from
    // offset 4. The clipboard count sits at 4 + 1024 * 16 = 16388, with its entries from 16392.
    put32(0, 2);
    put32(4, 7), put32(8, 3), put32(12, 5), put32(16, floatBits(0.25f));
    put32(20, 33), put32(24, 127), put32(28, 31), put32(32, floatBits(0.75f));
    put32(16388, 1);
    put32(16392, 12), put32(16396, 9), put32(16400, 4), put32(16404, floatBits(0.5f));

    std::memcpy(t.get(), bytes.data(), bytes.size());
    EXPECT_EQ(t->lookup(7, 3, 5), 0.25f);
    EXPECT_EQ(t->lookup(33, 127, 31), 0.75f);
    // The clipboard entry {12, 9, 4, 0.5} is pasted as pattern 40 into the next slot, slot 2,
    // which raises count to 3.
    t->pastePattern(40);
    EXPECT_EQ(t->lookup(12, 40, 4), 0.5f);
    EXPECT_EQ(t->count, 3);

    // Writing the table back gives the same bytes plus the pasted point.
    put32(0, 3);
    // Slot 2 starts at 4 + 2 * 16 = 36.
    put32(36, 12), put32(40, 40), put32(44, 4), put32(48, floatBits(0.5f));
    std::vector<uint8_t> saved(sizeof(AutomationTable));
    std::memcpy(saved.data(), t.get(), saved.size());
    EXPECT_EQ(saved, bytes);
}

TEST(AutomationTable, RecordingAndPasting)
{
    struct Case {
        const char* name;
        std::function<void(AutomationTable&)> act;
        int count;
        std::vector<ExpectedSlot> slots;
    };
    const std::vector<Case> cases = {
        {"the same point twice is recorded once",
         [](AutomationTable& t) {
             t.record(5, 0, 3, 0.2f);
             t.record(5, 0, 3, 0.2f);
         },
         1, {{0, {5, 0, 3, 0.2f}}, {1, {-1, 0, 0, 0.0f}}}},
        {"an overwrite changes the value and keeps count",
         [](AutomationTable& t) {
             t.record(5, 0, 3, 0.2f);
             t.record(6, 0, 3, 0.4f);
             t.record(5, 0, 3, 0.9f);
         },
         2, {{0, {5, 0, 3, 0.9f}}, {1, {6, 0, 3, 0.4f}}}},
        {"parameter, pattern and step each make a new point",
         [](AutomationTable& t) {
             t.record(5, 0, 3, 0.1f);
             t.record(5, 1, 3, 0.2f);
             t.record(5, 0, 4, 0.3f);
             t.record(4, 0, 3, 0.4f);
         },
         4, {{0, {5, 0, 3, 0.1f}}, {1, {5, 1, 3, 0.2f}}, {2, {5, 0, 4, 0.3f}}, {3, {4, 0, 3, 0.4f}}}},
        {"a new point takes the first free slot before appending",
         [](AutomationTable& t) {
             t.record(1, 0, 0, 0.1f);
             t.record(2, 0, 0, 0.2f);
             t.record(3, 0, 0, 0.3f);
             t.freePatternParameter(2, 0);
             t.freePatternParameter(1, 0);
             t.record(9, 2, 7, 0.9f);
         },
         3, {{0, {9, 2, 7, 0.9f}}, {1, {-1, 0, 0, 0.2f}}, {2, {3, 0, 0, 0.3f}}}},
        {"a full table drops a new point but still overwrites",
         [](AutomationTable& t) {
             fillTable(t);
             t.record(100, 100, 100, 0.5f);
             t.record(0, 0, 1, 0.75f);
         },
         kFull, {{0, {0, 0, 1, 0.75f}}, {kFull - 1, {1023 % 166, 1023 / 166, 1, 1023.0f / kFull}}}},
        {"a freed slot of a full table is reused",
         [](AutomationTable& t) {
             fillTable(t);
             t.points[500].parameter = -1;
             t.record(100, 100, 100, 0.5f);
         },
         kFull, {{500, {100, 100, 100, 0.5f}}}},
        {"clear frees every point and keeps the clipboard",
         [](AutomationTable& t) {
             t.record(1, 2, 3, 0.4f);
             t.record(2, 2, 4, 0.6f);
             t.copyPattern(2);
             t.clear();
             t.pastePattern(5);
         },
         2, {{0, {1, 5, 3, 0.4f}}, {1, {2, 5, 4, 0.6f}}}},
        {"paste onto the copied pattern re-inserts lowest slot first",
         [](AutomationTable& t) {
             t.record(10, 2, 0, 0.1f); // slot 0
             // Pasting onto pattern 2 first frees slots 0, 2 and 4; the three copied entries then
             // go back into those slots in order.
             t.record(10, 1, 0, 0.2f); // slot 1
             t.record(11, 2, 5, 0.3f); // slot 2
             t.record(12, 1, 5, 0.4f); // slot 3
             t.record(12, 2, 9, 0.5f); // slot 4
             t.copyPattern(2);
             t.points[2].value = 0.99f; // pasting brings the copied value back
             t.pastePattern(2);
         },
         5,
         {{0, {10, 2, 0, 0.1f}},
          {1, {10, 1, 0, 0.2f}},
          {2, {11, 2, 5, 0.3f}},
          {3, {12, 1, 5, 0.4f}},
          {4, {12, 2, 9, 0.5f}}}},
        {"paste onto another pattern frees its points and fills free slots first",
         [](AutomationTable& t) {
             t.record(10, 2, 0, 0.1f); // slot 0
             t.record(11, 7, 1, 0.2f); // slot 1, freed by the paste
             t.record(11, 2, 5, 0.3f); // slot 2
             t.record(12, 7, 3, 0.4f); // slot 3, freed by the paste
             t.record(13, 2, 6, 0.6f); // slot 4
             t.copyPattern(2);
             t.pastePattern(7);
         },
         6,
         {{0, {10, 2, 0, 0.1f}},
          {1, {10, 7, 0, 0.1f}},
          {2, {11, 2, 5, 0.3f}},
          {3, {11, 7, 5, 0.3f}},
          {4, {13, 2, 6, 0.6f}},
          {5, {13, 7, 6, 0.6f}}}},
        {"copied free slots stay free when pasted",
         [](AutomationTable& t) {
             t.record(1, 4, 0, 0.1f); // slot 0
             t.record(2, 4, 1, 0.2f); // slot 1
             t.freePatternParameter(1, 4);
             t.copyPattern(4); // a free entry, then a point
             t.pastePattern(6); // the free entry passes through slot 0, the point stays there
         },
         2, {{0, {2, 6, 1, 0.2f}}, {1, {2, 4, 1, 0.2f}}, {2, {-1, 0, 0, 0.0f}}}},
        {"paste onto a full table skips entries without room",
         [](AutomationTable& t) {
             fillTable(t); // pattern 0 holds slots 0 to 165, pattern 6 slots 996 to 1023
             t.copyPattern(0);
             t.pastePattern(6); // room for 28 of the 166 entries
             t.record(28, 6, 1, 0.5f); // dropped: no room either
         },
         kFull,
         {{995, {995 % 166, 5, 1, 995.0f / kFull}},
          {996, {0, 6, 1, 0.0f}},
          {1023, {27, 6, 1, 27.0f / kFull}}}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh table.
        auto t = std::make_unique<AutomationTable>();
        c.act(*t);
        EXPECT_EQ(t->count, c.count);
        for (const auto& e : c.slots) {
            const AutomationPoint& p = t->points[e.slot];
            EXPECT_TRUE(samePoint(p, e.point))
                << "slot " << e.slot << ": {" << p.parameter << ", " << p.pattern << ", " << p.step << ", "
                << p.value << "}";
        }
    }
}

TEST(AutomationTable, CopyTakesEverySlotOfThePatternWhateverTheCount)
{
    auto t = std::make_unique<AutomationTable>();
    EXPECT_EQ((t->copyPattern(3), t->clipboardCount), 0);
    EXPECT_EQ((t->copyPattern(0), t->clipboardCount), kFull); // every fresh free slot reads pattern 0

    t->clear();
    t->record(1, 3, 0, 0.1f);
    t->points[900] = {2, 3, 4, 0.2f}; // beyond count: never searched, but copied
    t->copyPattern(3);
    ASSERT_EQ(t->clipboardCount, 2);
    EXPECT_TRUE(samePoint(t->clipboard[0], {1, 3, 0, 0.1f}));
    EXPECT_TRUE(samePoint(t->clipboard[1], {2, 3, 4, 0.2f}));
    // Lookup misses the point in slot 900 and returns -1, because that slot lies beyond count.
    EXPECT_EQ(t->lookup(2, 3, 4), -1.0f);
    EXPECT_FALSE(t->findAutomationPoint(2, 3));
}

TEST(AutomationTable, LookupFindAndFree)
{
    auto t = std::make_unique<AutomationTable>();
    t->record(kBDlevel, 1, 0, 0.3f);
    t->record(kBDlevel, 1, 8, -0.5f);
    t->record(kPCFcutoff, 1, 0, 0.0f);
    t->record(kPCFcutoff, 2, 0, 0.6f);
    t->insertPoint(kBDlevel, 1, 0, 0.8f); // a second point with the same keys

    // Lookup scans slots in order and returns the first match; -1 means no point.
    EXPECT_EQ(t->lookup(kBDlevel, 1, 0), 0.3f); // the first one wins
    EXPECT_EQ(t->lookup(kBDlevel, 1, 8), -0.5f);
    EXPECT_EQ(t->lookup(kBDlevel, 1, 1), -1.0f);
    EXPECT_EQ(t->lookup(kBDlevel, 2, 0), -1.0f);
    EXPECT_EQ(t->lookup(-1, 0, 0), -1.0f); // free slots are no points
    EXPECT_TRUE(t->findAutomationPoint(kPCFcutoff, 2));
    EXPECT_FALSE(t->findAutomationPoint(kPCFcutoff, 3));
    EXPECT_FALSE(t->findAutomationPoint(-1, 0));

    struct FreeCase {
        const char* name;
        std::function<void(AutomationTable&)> free;
        std::vector<int> freedSlots;
    };
    // freePattern(1) frees slots 0, 1, 2 and 4, including the second point inserted at slot 4.
    // Count never changes, and only the parameter of a freed slot is reset.
    const std::vector<FreeCase> frees = {
        {"pattern", [](AutomationTable& a) { a.freePattern(1); }, {0, 1, 2, 4}},
        {"parameter", [](AutomationTable& a) { a.freeParameter(kPCFcutoff); }, {2, 3}},
        {"parameter of a pattern", [](AutomationTable& a) { a.freePatternParameter(kPCFcutoff, 2); }, {3}},
        {"nothing for parameter -1", [](AutomationTable& a) { a.freePatternParameter(-1, 1); }, {}},
    };
    for (const auto& f : frees) {
        SCOPED_TRACE(f.name);
        // Each free runs on its own copy of the same five-point table.
        auto copy = std::make_unique<AutomationTable>(*t);
        f.free(*copy);
        EXPECT_EQ(copy->count, 5);
        for (int i = 0; i < 5; ++i) {
            const bool freed = std::find(f.freedSlots.begin(), f.freedSlots.end(), i) != f.freedSlots.end();
            EXPECT_EQ(copy->points[i].parameter == -1, freed) << "slot " << i;
            EXPECT_EQ(copy->points[i].pattern, t->points[i].pattern) << "slot " << i; // keys are kept
        }
    }
}

TEST(AutomationTable, StepLookupMatchesSingleLookups)
{
    // A table with duplicates, free slots, negative values and stale slots
    // beyond count.
    auto t = std::make_unique<AutomationTable>();
    uint32_t seed = 12345;
    // A fixed linear congruential sequence makes every run build the same table.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 900; ++i)
        t->insertPoint(next(170) - 2, next(3), next(4), float(next(200) - 50) / 100.0f);
    // These slots lie beyond count, so both lookup paths must ignore them.
    for (int i = 900; i < kFull; ++i)
        t->points[i] = {next(166), next(3), next(4), 0.5f};

    std::vector<float> values(kEngineParameterCount);
    for (int pattern = 0; pattern < 3; ++pattern) {
        for (int step = 0; step < 4; ++step) {
            // lookupStep must give, for every parameter, what lookup gives for the same pattern
            // and step, -1 included.
            t->lookupStep(pattern, step, values.data(), kEngineParameterCount);
            for (int i = 0; i < kEngineParameterCount; ++i)
                ASSERT_EQ(values[size_t(i)], t->lookup(i, pattern, step)) << pattern << " " << step << " " << i;
        }
    }
}

TEST(AutomationTable, CorruptCountsStayInsideTheTable)
{
    // Canaries around the table catch writes outside it; ASan catches reads.
    struct Guarded {
        uint8_t before[64];
        AutomationTable table;
        uint8_t after[64];
    };
    // Negative counts, counts just past capacity and the int extremes.
    const int32_t bad[] = {-5, -1, 1025, 5000, INT_MIN, INT_MAX};
    for (int32_t countValue : bad) {
        for (int32_t clipboardValue : bad) {
            SCOPED_TRACE(testing::Message() << "count " << countValue << ", clipboard " << clipboardValue);
            auto g = std::make_unique<Guarded>();
            std::memset(g->before, 0xA5, sizeof(g->before));
            std::memset(g->after, 0x5A, sizeof(g->after));
            AutomationTable& t = g->table;
            for (int i = 0; i < kFull; ++i)
                t.clipboard[i] = {i % 166, 9, i % 32, 0.25f};
            t.count = countValue;
            t.clipboardCount = clipboardValue;

            const int searched = t.searchedCount();
            // searchedCount treats a negative count as 0 and caps any larger count at kFull.
            EXPECT_EQ(searched, countValue < 0 ? 0 : kFull);
            EXPECT_EQ(t.lookup(1, 0, 0), -1.0f);
            t.record(3, 4, 5, 0.5f);
            t.insertPoint(6, 4, 5, 0.5f);
            float values[kEngineParameterCount];
            t.lookupStep(4, 5, values, kEngineParameterCount);
            t.findAutomationPoint(3, 4);
            t.pastePattern(4);
            t.freePattern(4);
            t.freeParameter(3);
            t.record(7, 8, 9, 0.5f);
            t.copyPattern(8);

            EXPECT_GE(t.count, 0);
            // Whatever clipboardCount held, copyPattern leaves it within capacity.
            EXPECT_LE(t.clipboardCount, kFull);
            if (countValue < 0) {
                // The table recovers: the first point lands in slot 0 and the
                // count follows it.
                EXPECT_EQ(t.lookup(7, 8, 9), 0.5f);
                EXPECT_LE(t.count, kFull);
            }
            for (uint8_t b : g->before)
                ASSERT_EQ(b, 0xA5);
            for (uint8_t b : g->after)
                ASSERT_EQ(b, 0x5A);
        }
    }
}

// Recording many points at once leaves exactly the table that recording them
// one by one leaves: tables with duplicates, free slots among the searched
// ones, little room left or none; batches with repeated keys, free points
// and more points than the table holds.
TEST(AutomationTable, RecordingManyAtOnceMatchesRecordingEachInTurn)
{
    uint32_t seed = 777;
    // The same sequence as the step test, with its own seed.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    struct Case {
        int tablePoints; // inserted before, with some slots freed again
        int batchPoints;
    };
    // The cases cover an empty table, partly full ones, a full one, and a batch far larger than
    // the table.
    for (const Case c : {Case{0, 352}, Case{300, 352}, Case{1000, 40}, Case{kFull, 30}, Case{200, 2500}}) {
        auto one = std::make_unique<AutomationTable>();
        for (int i = 0; i < c.tablePoints; ++i)
            one->insertPoint(next(12), next(6), next(3), float(i));
        for (int i = 0; i < c.tablePoints / 10; ++i)
            one->points[next(std::max(1, c.tablePoints))].parameter = AutomationPoint::kFreeParameter;
        // Both paths start from identical tables.
        auto all = std::make_unique<AutomationTable>(*one);

        std::vector<AutomationPoint> batch;
        for (int i = 0; i < c.batchPoints; ++i)
            batch.push_back({next(14), next(7), next(3), float(-i)});
        for (int i = 0; i < c.batchPoints; i += 89)
            batch[size_t(i)].parameter = AutomationPoint::kFreeParameter;
        for (const AutomationPoint& p : batch)
            one->record(p.parameter, p.pattern, p.step, p.value);
        all->recordAll(batch.data(), int(batch.size()));

        ASSERT_EQ(all->count, one->count) << c.tablePoints << " + " << c.batchPoints;
        // Every slot is compared, not just the searched ones, so writes past count are caught too.
        for (int i = 0; i < kFull; ++i)
            ASSERT_TRUE(samePoint(all->points[i], one->points[i]))
                << "slot " << i << " of " << c.tablePoints << " + " << c.batchPoints;
    }
}
