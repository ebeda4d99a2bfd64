#pragma once
// The two sets of 16 sample records of a sample player: the front set, which
// the audio thread plays, and the back set, which a loader fills before it
// exchanges the two. Records 2i and 2i + 1 are the left and right channel of
// sample pair i.
//
// Hand-over: the audio thread never sees a record being written or freed.
// The front set is a bank of record pointers behind an atomic pointer. The
// audio thread announces the bank it reads in a hazard slot while it reads
// it; a loader builds a new bank, exchanges the pointer, and rewrites or
// frees what left the front set only once the hazard slot no longer holds
// the old bank. If the audio thread still holds it after a short bounded
// wait, the old bank is retired, and records leaving the sets while a
// retired bank holds them are freed by a later load or by the destructor,
// once no retired bank is being read.
//
// One audio thread reads a player's banks at a time. Loader calls may come
// from any non-audio thread; they are serialised by a lock that the audio
// thread never takes.
//
// Both sets start with every record the one shared empty record, which is
// never written or freed: a player that never loads a sample holds no
// records of its own. frontRecord and backRecord, which hand out records to
// write, first put a record of the player's own in the shared one's place.

#include "samples/SampleBuffer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kqv {

constexpr int kSampleRecordCount = 16;
// swapFrontAndBack exchanges records 0 to 7 (the first four pairs).
constexpr int kSwappedRecordCount = 8;

// One set of record pointers. Never null once a PlayerSampleBanks holds it.
struct SampleBank {
    SampleBuffer* records[kSampleRecordCount] = {};
};

class PlayerSampleBanks {
public:
    // Both sets start as 16 empty records (the shared one).
    PlayerSampleBanks();
    // Frees every record of both sets and everything retired. No audio
    // thread may read the banks any more.
    ~PlayerSampleBanks();

    PlayerSampleBanks(const PlayerSampleBanks&) = delete;
    PlayerSampleBanks& operator=(const PlayerSampleBanks&) = delete;

    // Audio thread: reads the front bank for the lifetime of the scope. The
    // bank and its records stay valid and unchanged until the scope ends.
    // bank() is fetched on first use, so a scope that never asks costs nothing.
    class ReadScope {
    public:
        explicit ReadScope(PlayerSampleBanks& owner) : banks(owner) {}
        ~ReadScope()
        {
            if (held)
                banks.releaseFront();
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

        const SampleBank& bank()
        {
            if (!held)
                held = banks.acquireFront();
            return *held;
        }

    private:
        PlayerSampleBanks& banks;
        const SampleBank* held = nullptr;
    };

    // Loader side (never the audio thread: loaders may wait a few
    // milliseconds under the lock). Indices are clamped to 0..15. The
    // returned front record may be written only while no audio thread plays
    // this player (at construction); a back record may be written at any
    // time until the next swapFrontAndBack. Never the shared empty record: a
    // record of the player's own takes its place first (in the front set by
    // an exchange, as replaceFront does).
    SampleBuffer* frontRecord(int index);
    SampleBuffer* backRecord(int index);

    // Exchanges front and back records 0 to 7; records 8 to 15 stay where
    // they are. Two exchanges in a row restore both sets (unless the audio
    // thread held the old front bank past the wait, in which case the back
    // set receives empty records in place of the retired ones).
    void swapFrontAndBack();

    // Puts records[0..count) in place of front records first..first+count-1
    // and frees the records they replace once the audio thread has let go of
    // them. Takes the records out of the given pointers; a null entry
    // becomes a new empty record. When the range does not lie within 0..15
    // nothing changes, the pointers keep their records and the result is false.
    bool replaceFront(int first, std::unique_ptr<SampleBuffer>* records, int count);

    // Retired banks not yet freed (for tests).
    int retiredCount() const;

    // Audio-thread primitives used by ReadScope.
    const SampleBank* acquireFront() noexcept;
    void releaseFront() noexcept;

private:
    // replaceFront with a range already checked, under the loader lock.
    void replaceFrontLocked(int first, std::unique_ptr<SampleBuffer>* records, int count);
    // Makes next the front bank (the loader has read the old one already).
    void publish(SampleBank* next);
    // After an exchange: the old front bank becomes the spare once the audio
    // thread has let go of it, else it is retired. True when it was released.
    bool finishExchange(SampleBank* old);
    // True once the audio thread no longer holds bank; false after the
    // bounded wait.
    bool waitUntilReleased(const SampleBank* bank) const;
    // Frees the retired banks that the audio thread no longer holds, then
    // the pending records that no remaining retired bank holds.
    void collectRetired();
    // Whether a retired bank (which the audio thread may still be reading)
    // holds record.
    bool inRetiredBank(const SampleBuffer* record) const;
    SampleBank* takeSpareBank();

    std::atomic<SampleBank*> front{nullptr};
    std::atomic<const SampleBank*> inUse{nullptr}; // the audio thread's hazard slot
    SampleBank* back = nullptr;                    // loader-owned
    SampleBank* spare = nullptr;                   // a free bank object for the next exchange
    std::vector<SampleBank*> retired;         // old front banks the audio thread held too long
    std::vector<SampleBuffer*> pendingRecords; // records out of both sets, freed once no retired bank holds them
    mutable std::mutex loaderLock;                 // never taken by the audio thread
};

} // namespace kqv
