#pragma once
// A deadline for decoding pictures that no file can talk its way past. The
// work a picture is charged before it is decoded (DecodeWork) is an estimate
// made from the file's own words; the deadline measures what the decoding
// really takes: the decoding thread's processor time, and the time that
// passes meanwhile (a loaded machine gives the thread less than a core), both
// counted only while a picture decodes. Every decoder loop tells it the work
// it did (a row, a chunk, bytes of data), and once in every kCheckUnits units
// of work, or kCheckCalls calls of little work each, it reads the clocks
// (reading the thread's processor time costs a microsecond or more: once in
// some 2 ms of work it costs next to nothing). Once the time is used up, the
// loops stop and the picture is refused (ImageDecodeResult::overTime); every
// later picture under the same deadline is refused before it is decoded.

#include "editor/images/decoding/ImageDecoding.h"

#include <chrono>

namespace kqv {

// How long decoding may take: processor time of the decoding thread, and
// time passed.
struct DecodeTime {
    std::chrono::nanoseconds cpu{0};
    std::chrono::nanoseconds wall{0};
};

inline DecodeTime operator+(DecodeTime a, DecodeTime b)
{
    return {a.cpu + b.cpu, a.wall + b.wall};
}

class DecodeDeadline {
public:
    // Work between two readings of the clocks: some 2 ms; or calls (of
    // loops that each do too little to tell in units: a chunk walked over,
    // a byte read).
    static constexpr DecodeWork kCheckUnits = 32768;
    static constexpr unsigned kCheckCalls = 16384;

    // No deadline: decoding is never stopped and no clock is read.
    DecodeDeadline() = default;
    // A deadline of that much decoding time; none of it used yet.
    explicit DecodeDeadline(DecodeTime allowed) : limited(true), allowed(allowed) {}
    // One that never passes: it measures the decoding time alone.
    static DecodeDeadline timing()
    {
        return DecodeDeadline(DecodeTime{std::chrono::nanoseconds::max(), std::chrono::nanoseconds::max()});
    }
    // For tests: a deadline that passes as soon as the loops told more
    // than `work` units, whatever the time (the clocks are never read).
    static DecodeDeadline afterWorkForTests(DecodeWork work) { return DecodeDeadline(work); }
    DecodeDeadline(const DecodeDeadline&) = delete;
    DecodeDeadline& operator=(const DecodeDeadline&) = delete;

    // While one lives, the thread that made it decodes: its time counts
    // (nested ones count once). Decoding starts only when the time is not
    // used up yet (passed() tells).
    class Decoding {
    public:
        explicit Decoding(DecodeDeadline* deadline);
        ~Decoding();
        Decoding(const Decoding&) = delete;
        Decoding& operator=(const Decoding&) = delete;

    private:
        DecodeDeadline* deadline;
    };

    // Tells the work a decoder loop did since it last told; reads the
    // clocks once in every kCheckUnits units or kCheckCalls calls. True
    // once the time is used up: the loop then stops.
    bool spend(DecodeWork work)
    {
        if (!limited)
            return false;
        unchecked += work;
        return unchecked >= checkEvery || ++calls >= kCheckCalls ? check() : over;
    }

    // The same in 256ths of a unit, for loops that do less than a unit a
    // step (the remainder is kept for the next call).
    bool spend256(DecodeWork work256)
    {
        if (!limited)
            return false;
        owed256 += work256;
        const DecodeWork work = owed256 / 256;
        owed256 %= 256;
        return spend(work);
    }

    // Whether the time was used up (found at a reading of the clocks).
    bool passed() const { return over; }

    // The work the loops told so far.
    DecodeWork workTold() const { return told + unchecked; }

    // The decoding time used so far (what the clocks read at the end of the
    // last decode); nothing without a deadline.
    DecodeTime used() const { return spent; }

private:
    explicit DecodeDeadline(DecodeWork work) : limited(true), byWork(true), workAllowed(work), checkEvery(1) {}
    bool check();
    bool usedUp() const;

    bool limited = false;
    bool byWork = false; // afterWorkForTests
    DecodeWork workAllowed = 0;
    DecodeWork checkEvery = kCheckUnits;
    DecodeWork told = 0; // by the loops, up to the last check
    DecodeTime allowed;
    DecodeTime spent;          // of decodes ended, and of this one at its last check
    DecodeTime spentBefore;    // of decodes ended
    DecodeTime startedAt;      // the clocks when this decode started
    int depth = 0;
    DecodeWork unchecked = 0;
    DecodeWork owed256 = 0;
    unsigned calls = 0;
    bool over = false;
};

} // namespace kqv
