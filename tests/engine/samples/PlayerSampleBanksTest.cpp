#include "samples/PlayerSampleBanks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace kqv;

namespace {

void fillConstant(SampleBuffer& record, int n, float value)
{
    float* samples = record.allocate(n);
    for (int i = 0; i < n; ++i)
        samples[i] = value;
}

} // namespace

TEST(PlayerSampleBanks, ReaderSeesTheBankOfItsScopeWhateverTheLoaderDoes)
{
    PlayerSampleBanks banks;
    fillConstant(*banks.backRecord(0), 64, 1.0f);
    banks.swapFrontAndBack();
    {
        // An audio thread stuck inside its tick keeps the bank it took.
        PlayerSampleBanks::ReadScope scope(banks);
        const SampleBank& held = scope.bank();
        SampleBuffer* heldRecord = held.records[0];
        ASSERT_EQ(heldRecord->data[10], 1.0f);

        // A swap cannot hand the held records to the loader: after the
        // bounded wait it retires them and gives the back set new records.
        fillConstant(*banks.backRecord(0), 32, 2.0f);
        banks.swapFrontAndBack();
        EXPECT_EQ(banks.retiredCount(), 1);
        EXPECT_NE(banks.backRecord(0), heldRecord);
        EXPECT_EQ(banks.backRecord(0)->length, 0);
        EXPECT_EQ(banks.frontRecord(0)->data[0], 2.0f);

        // The held bank and its data are untouched (the sanitizers check
        // that the memory is still allocated).
        EXPECT_EQ(held.records[0], heldRecord);
        EXPECT_EQ(heldRecord->length, 64);
        EXPECT_EQ(heldRecord->data[63], 1.0f);
    }
    {
        // Replacing a record of the bank being read retires the old record.
        PlayerSampleBanks::ReadScope scope(banks);
        const SampleBank& held = scope.bank();
        SampleBuffer* heldRecord = held.records[0];
        auto fresh = std::make_unique<SampleBuffer>();
        fillConstant(*fresh, 16, 3.0f);
        ASSERT_TRUE(banks.replaceFront(0, &fresh, 1));
        EXPECT_FALSE(fresh);
        EXPECT_EQ(banks.retiredCount(), 1); // the first one was collected, this one waits
        EXPECT_EQ(banks.frontRecord(0)->data[0], 3.0f);
        EXPECT_EQ(held.records[0], heldRecord);
        EXPECT_EQ(heldRecord->data[31], 2.0f);
    }
}

TEST(PlayerSampleBanks, RecordsSharedWithAHeldBankOutliveTheirSet)
{
    // A retired bank shares records with the banks after it (records 8 to
    // 15 after a swap, the untouched ones after a replacement). When such a
    // record later leaves the sets it must neither be freed nor handed to
    // the back set while the retired bank may still be read.
    PlayerSampleBanks banks;
    std::unique_ptr<SampleBuffer> initial[9];
    for (int i = 0; i < 9; ++i) {
        initial[i] = std::make_unique<SampleBuffer>();
        fillConstant(*initial[i], 64, float(i + 1));
    }
    ASSERT_TRUE(banks.replaceFront(0, initial, 9));
    {
        PlayerSampleBanks::ReadScope scope(banks);
        const SampleBank& held = scope.bank();
        SampleBuffer* shared8 = held.records[8];
        banks.swapFrontAndBack(); // retires the held bank; record 8 stays in front
        auto fresh = std::make_unique<SampleBuffer>();
        banks.replaceFront(8, &fresh, 1); // record 8 leaves the sets
        EXPECT_EQ(shared8->length, 64);
        EXPECT_EQ(shared8->data[63], 9.0f);
    }
    {
        auto pair = std::make_unique<SampleBuffer>();
        fillConstant(*pair, 32, 7.0f);
        ASSERT_TRUE(banks.replaceFront(2, &pair, 1));
        PlayerSampleBanks::ReadScope scope(banks);
        const SampleBank& held = scope.bank();
        SampleBuffer* shared2 = held.records[2];
        auto fresh = std::make_unique<SampleBuffer>();
        banks.replaceFront(9, &fresh, 1); // retires the held bank; record 2 stays in front
        banks.swapFrontAndBack();         // record 2 would go to the back set
        EXPECT_NE(banks.backRecord(2), shared2);
        fillConstant(*banks.backRecord(2), 8, -1.0f); // a loader refills the back set
        ASSERT_EQ(shared2->length, 32);
        EXPECT_EQ(shared2->data[0], 7.0f);
        EXPECT_EQ(shared2->data[31], 7.0f);
        EXPECT_EQ(held.records[2], shared2);
    }
    // Released now: the next exchange frees all that waited (the leak
    // checker sees anything left behind).
    banks.swapFrontAndBack();
    EXPECT_EQ(banks.retiredCount(), 0);
}

TEST(PlayerSampleBanks, RetiredBanksAreFreedOnceReleased)
{
    PlayerSampleBanks banks;
    {
        PlayerSampleBanks::ReadScope scope(banks);
        scope.bank();
        banks.swapFrontAndBack();
        EXPECT_EQ(banks.retiredCount(), 1);
    }
    // The next load collects it; with nobody reading, exchanges are immediate
    // and two of them restore the records.
    SampleBuffer* front0 = banks.frontRecord(0);
    SampleBuffer* back0 = banks.backRecord(0);
    banks.swapFrontAndBack();
    EXPECT_EQ(banks.retiredCount(), 0);
    banks.swapFrontAndBack();
    EXPECT_EQ(banks.frontRecord(0), front0);
    EXPECT_EQ(banks.backRecord(0), back0);

    // A scope that never asks for the bank holds nothing.
    {
        PlayerSampleBanks::ReadScope idle(banks);
        banks.swapFrontAndBack();
        EXPECT_EQ(banks.retiredCount(), 0);
    }
}

TEST(PlayerSampleBanks, RecordsOfTheirOwnOnlyOnceAskedFor)
{
    // Players that never load share one empty record. One handed out to be
    // written is the player's own, so writing it changes no other player.
    PlayerSampleBanks a, b;
    const SampleBuffer* shared = nullptr;
    {
        PlayerSampleBanks::ReadScope scope(a);
        shared = scope.bank().records[5];
    }
    {
        PlayerSampleBanks::ReadScope scope(b);
        EXPECT_EQ(scope.bank().records[5], shared);
        EXPECT_EQ(scope.bank().records[12], shared);
    }
    SampleBuffer* front = a.frontRecord(5);
    SampleBuffer* back = a.backRecord(5);
    ASSERT_NE(front, shared);
    ASSERT_NE(back, shared);
    EXPECT_NE(front, back);
    fillConstant(*front, 8, 1.0f);
    fillConstant(*back, 4, 2.0f);
    EXPECT_EQ(a.frontRecord(5), front) << "asked again: the same record";
    {
        PlayerSampleBanks::ReadScope scope(a);
        EXPECT_EQ(scope.bank().records[5], front);
        EXPECT_EQ(scope.bank().records[4], shared);
    }
    {
        PlayerSampleBanks::ReadScope scope(b);
        EXPECT_EQ(scope.bank().records[5]->length, 0);
    }
    // After an exchange the back set holds what played, the front what was
    // loaded; neither is the shared record.
    a.swapFrontAndBack();
    EXPECT_EQ(a.frontRecord(5), back);
    EXPECT_EQ(a.backRecord(5), front);
    EXPECT_NE(a.backRecord(4), shared);
}

TEST(PlayerSampleBanks, ReplaceFrontChecksItsRange)
{
    PlayerSampleBanks banks;
    SampleBuffer* before = banks.frontRecord(15);
    std::unique_ptr<SampleBuffer> two[2] = {std::make_unique<SampleBuffer>(), std::make_unique<SampleBuffer>()};
    EXPECT_FALSE(banks.replaceFront(15, two, 2));
    EXPECT_FALSE(banks.replaceFront(-1, two, 1));
    EXPECT_TRUE(two[0] && two[1]); // still the caller's
    EXPECT_EQ(banks.frontRecord(15), before);

    std::unique_ptr<SampleBuffer> none[1];
    EXPECT_TRUE(banks.replaceFront(15, none, 1)); // a null entry becomes an empty record
    ASSERT_NE(banks.frontRecord(15), nullptr);
    EXPECT_NE(banks.frontRecord(15), before);
    EXPECT_EQ(banks.frontRecord(15)->length, 0);
}

TEST(PlayerSampleBanks, ConcurrentReaderNeverSeesFreedOrTornData)
{
    // Every record written holds one value throughout; a reader that ever
    // sees two different values in one record read a record being rewritten.
    PlayerSampleBanks banks;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load(std::memory_order_acquire)) {
            PlayerSampleBanks::ReadScope scope(banks);
            const SampleBank& bank = scope.bank();
            for (int r = 0; r < kSampleRecordCount; ++r) {
                const SampleBuffer* record = bank.records[r];
                if (record->length > 0 && record->data[0] != record->data[size_t(record->length - 1)])
                    torn.fetch_add(1);
            }
        }
    });
    for (int load = 0; load < 3000; ++load) {
        fillConstant(*banks.backRecord(load % 8), 16 + load % 200, float(load));
        banks.swapFrontAndBack();
        if (load % 5 == 0) {
            auto record = std::make_unique<SampleBuffer>();
            fillConstant(*record, 10 + load % 50, -float(load));
            banks.replaceFront(8 + load % 8, &record, 1);
        }
    }
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
