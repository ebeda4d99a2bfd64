#include "samples/PlayerSampleBanks.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kqv {
namespace {

int clampRecordIndex(int index)
{
    return std::clamp(index, 0, kSampleRecordCount - 1);
}

// The record that every new set starts with: empty, shared by all players,
// never written and never freed. Most players (the kit players of patterns
// without samples) never load anything, so they hold no records of their
// own; a loader that asks for a record to write gets one in its place.
SampleBuffer* sharedEmptyRecord()
{
    static SampleBuffer empty;
    return &empty;
}

bool isSharedEmpty(const SampleBuffer* record)
{
    return record == sharedEmptyRecord();
}

void freeRecord(SampleBuffer* record)
{
    if (!isSharedEmpty(record))
        delete record;
}

SampleBank* newBankOfEmptyRecords()
{
    auto* bank = new SampleBank;
    for (SampleBuffer*& record : bank->records)
        record = sharedEmptyRecord();
    return bank;
}

void deleteRecords(SampleBank* bank)
{
    for (SampleBuffer*& record : bank->records) {
        freeRecord(record);
        record = nullptr;
    }
}

} // namespace

PlayerSampleBanks::PlayerSampleBanks()
{
    front.store(newBankOfEmptyRecords(), std::memory_order_release);
    back = newBankOfEmptyRecords();
}

PlayerSampleBanks::~PlayerSampleBanks()
{
    SampleBank* current = front.load(std::memory_order_acquire);
    deleteRecords(current);
    delete current;
    deleteRecords(back);
    delete back;
    delete spare;
    // Every record of a retired bank is either still in one of the sets or
    // among the pending ones.
    for (SampleBank* bank : retired)
        delete bank;
    for (SampleBuffer* record : pendingRecords)
        freeRecord(record);
}

const SampleBank* PlayerSampleBanks::acquireFront() noexcept
{
    // Announce the bank, then check that it is still the front one: a loader
    // that exchanged it in between either sees the announcement or makes the
    // check fail. Both sides use sequentially consistent operations.
    SampleBank* bank = front.load(std::memory_order_seq_cst);
    for (;;) {
        inUse.store(bank, std::memory_order_seq_cst);
        SampleBank* again = front.load(std::memory_order_seq_cst);
        if (again == bank)
            return bank;
        bank = again;
    }
}

void PlayerSampleBanks::releaseFront() noexcept
{
    inUse.store(nullptr, std::memory_order_release);
}

SampleBuffer* PlayerSampleBanks::frontRecord(int index)
{
    std::lock_guard<std::mutex> lock(loaderLock);
    const int i = clampRecordIndex(index);
    SampleBuffer* record = front.load(std::memory_order_relaxed)->records[i]; // only loaders write it
    if (!isSharedEmpty(record))
        return record;
    // A record of its own takes the shared one's place, handed over as any
    // new record is.
    std::unique_ptr<SampleBuffer> own[1] = {std::make_unique<SampleBuffer>()};
    record = own[0].get();
    replaceFrontLocked(i, own, 1);
    return record;
}

SampleBuffer* PlayerSampleBanks::backRecord(int index)
{
    std::lock_guard<std::mutex> lock(loaderLock);
    SampleBuffer*& record = back->records[clampRecordIndex(index)];
    if (isSharedEmpty(record))
        record = new SampleBuffer;
    return record;
}

SampleBank* PlayerSampleBanks::takeSpareBank()
{
    SampleBank* bank = spare ? spare : new SampleBank;
    spare = nullptr;
    return bank;
}

void PlayerSampleBanks::publish(SampleBank* next)
{
    front.exchange(next, std::memory_order_seq_cst);
}

bool PlayerSampleBanks::waitUntilReleased(const SampleBank* bank) const
{
    // The audio thread holds a bank for one tick, so it normally lets go at
    // once; a preempted audio thread gets a few milliseconds.
    for (int i = 0; i < 100; ++i) {
        if (inUse.load(std::memory_order_seq_cst) != bank)
            return true;
        std::this_thread::yield();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (inUse.load(std::memory_order_seq_cst) != bank)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return inUse.load(std::memory_order_seq_cst) != bank;
}

bool PlayerSampleBanks::inRetiredBank(const SampleBuffer* record) const
{
    for (const SampleBank* bank : retired)
        if (std::find(std::begin(bank->records), std::end(bank->records), record) != std::end(bank->records))
            return true;
    return false;
}

void PlayerSampleBanks::collectRetired()
{
    // A retired bank is no longer the front one, so once the audio thread
    // is seen not holding it, it never holds it again.
    const SampleBank* held = inUse.load(std::memory_order_seq_cst);
    auto released = [held](SampleBank* bank) {
        if (bank == held)
            return false;
        delete bank;
        return true;
    };
    retired.erase(std::remove_if(retired.begin(), retired.end(), released), retired.end());

    auto freeable = [this](SampleBuffer* record) {
        if (inRetiredBank(record))
            return false;
        freeRecord(record);
        return true;
    };
    pendingRecords.erase(std::remove_if(pendingRecords.begin(), pendingRecords.end(), freeable),
                         pendingRecords.end());
}

bool PlayerSampleBanks::finishExchange(SampleBank* old)
{
    if (waitUntilReleased(old)) {
        spare = old;
        return true;
    }
    retired.push_back(old);
    return false;
}

void PlayerSampleBanks::swapFrontAndBack()
{
    std::lock_guard<std::mutex> lock(loaderLock);
    collectRetired();

    SampleBank* current = front.load(std::memory_order_relaxed); // only loaders write it
    SampleBank* next = takeSpareBank();
    for (int i = 0; i < kSampleRecordCount; ++i)
        next->records[i] = i < kSwappedRecordCount ? back->records[i] : current->records[i];

    SampleBuffer* leaving[kSwappedRecordCount];
    std::copy(current->records, current->records + kSwappedRecordCount, leaving);
    publish(next);
    finishExchange(current);

    // The old pairs go to the back set, where loaders rewrite them, unless a
    // bank the audio thread may still read holds them: then they wait to be
    // freed and the back set gets empty records.
    for (int i = 0; i < kSwappedRecordCount; ++i) {
        if (!isSharedEmpty(leaving[i]) && inRetiredBank(leaving[i])) {
            pendingRecords.push_back(leaving[i]);
            back->records[i] = sharedEmptyRecord();
        } else {
            back->records[i] = leaving[i];
        }
    }
}

bool PlayerSampleBanks::replaceFront(int first, std::unique_ptr<SampleBuffer>* records, int count)
{
    std::lock_guard<std::mutex> lock(loaderLock);
    if (first < 0 || count < 0 || first + count > kSampleRecordCount || (count > 0 && !records))
        return false; // the unique_ptrs keep what they hold
    replaceFrontLocked(first, records, count);
    return true;
}

void PlayerSampleBanks::replaceFrontLocked(int first, std::unique_ptr<SampleBuffer>* records, int count)
{
    collectRetired();

    SampleBank* current = front.load(std::memory_order_relaxed);
    SampleBank* next = takeSpareBank();
    std::copy(current->records, current->records + kSampleRecordCount, next->records);
    for (int j = 0; j < count; ++j) {
        std::unique_ptr<SampleBuffer>& incoming = records[j];
        next->records[first + j] = incoming ? incoming.release() : new SampleBuffer;
    }

    std::vector<SampleBuffer*> leaving(current->records + first, current->records + first + count);
    publish(next);
    finishExchange(current);

    for (SampleBuffer* record : leaving) {
        if (isSharedEmpty(record))
            continue;
        if (inRetiredBank(record))
            pendingRecords.push_back(record);
        else
            delete record;
    }
}

int PlayerSampleBanks::retiredCount() const
{
    std::lock_guard<std::mutex> lock(loaderLock);
    return int(retired.size());
}

} // namespace kqv
