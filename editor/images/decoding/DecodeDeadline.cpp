/*
 * Measures decoding time with clock readings taken at the outermost Decoding scope and at each
 * check. Each finished decode's span is added into spentBefore. Nested scopes only move the depth
 * count, and deadlines judged by work never read the clocks.
 */
#include "editor/images/decoding/DecodeDeadline.h"

#include <ctime>

namespace kqv {
namespace {

// The clocks: this thread's processor time, and the steady clock.
DecodeTime now()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec),
            std::chrono::steady_clock::now().time_since_epoch()};
}

DecodeTime minus(DecodeTime a, DecodeTime b)
{
    return {a.cpu - b.cpu, a.wall - b.wall};
}

} // namespace

// Only limited deadlines are tracked; for an unlimited one this scope does nothing.
DecodeDeadline::Decoding::Decoding(DecodeDeadline* d) : deadline(d != nullptr && d->limited ? d : nullptr)
{
    // Only the outermost scope (depth 0 before the increment) starts timing.
    if (deadline == nullptr || deadline->depth++ > 0)
        return;
    if (!deadline->byWork)
        deadline->startedAt = now();
    // Time already used by earlier decodes can exceed the allowance, which marks the deadline over
    // at once.
    deadline->over = deadline->usedUp();
}

DecodeDeadline::Decoding::~Decoding()
{
    if (deadline == nullptr || --deadline->depth > 0 || deadline->byWork)
        return;
    // The outermost scope's end adds this decode's span, so that afterwards spent is the sum over
    // all decodes.
    deadline->spentBefore = deadline->spentBefore + minus(now(), deadline->startedAt);
    deadline->spent = deadline->spentBefore;
}

bool DecodeDeadline::usedUp() const
{
    // Either clock past its allowance is enough: 5 ms of processor time under a 10 ms limit still
    // fails if 12 ms passed under a 10 ms wall limit.
    return byWork ? told > workAllowed : spent.cpu > allowed.cpu || spent.wall > allowed.wall;
}

bool DecodeDeadline::check()
{
    told += unchecked;
    unchecked = 0;
    calls = 0;
    if (!byWork)
        spent = depth > 0 ? spentBefore + minus(now(), startedAt) : spentBefore;
    // Once over, the deadline stays over: later checks never clear the flag.
    over = over || usedUp();
    return over;
}

} // namespace kqv
