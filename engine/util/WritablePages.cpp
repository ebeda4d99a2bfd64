/*
 * Pre-faults the pages of a range for writing, and keeps a process-wide registry of ranges that
 * are pre-faulted again in the parent after every fork. makePagesWritable asks Linux to populate
 * the range's pages as writable; elsewhere it reports false. Each PagesKeptWritable registers the
 * address of its own range list on its first add(), and its destructor removes it. All access to
 * the registry and its lists is under one mutex, which makeAllWritable holds while it walks every
 * list.
 */
#include "util/WritablePages.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#if defined(__linux__)
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
#endif

namespace kqv {

bool makePagesWritable(void* data, size_t bytes)
{
#if defined(__linux__)
    if (data == nullptr || bytes == 0)
        return true;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return false;
    const uintptr_t page = uintptr_t(pageSize);
    // The start rounds down to its page so the partial first page is covered: with 4096-byte
    // pages, data 0x1234 and bytes 0x2000 give first 0x1000, end 0x3234, length 0x2234.
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(data) + bytes;
    // An older system refuses the request: the range stays as it is.
    return madvise(reinterpret_cast<void*>(first), size_t(end - first), MADV_POPULATE_WRITE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

namespace {

struct KeptRanges {
    std::mutex lock;
    // Each entry is the address of one live object's `ranges`, listed once.
    std::vector<const std::vector<std::pair<void*, size_t>>*> owners;
};

// Lives as long as the program or plug-in: forks may come until its end.
KeptRanges& keptRanges()
{
    static KeptRanges* kept = new KeptRanges;
    return *kept;
}

void afterForkInParent()
{
    PagesKeptWritable::makeAllWritable();
}

void watchForks()
{
#if defined(__linux__)
    static std::once_flag once;
    // Only the parent-side handler is installed, and only once however many objects add ranges.
    std::call_once(once, [] { pthread_atfork(nullptr, afterForkInParent, nullptr); });
#endif
}

} // namespace

PagesKeptWritable::~PagesKeptWritable()
{
    // An object that never added a range was never listed, so it skips the lock.
    if (ranges.empty())
        return;
    KeptRanges& kept = keptRanges();
    const std::lock_guard<std::mutex> guard(kept.lock);
    kept.owners.erase(std::remove(kept.owners.begin(), kept.owners.end(), &ranges), kept.owners.end());
}

void PagesKeptWritable::add(void* data, size_t bytes)
{
    if (data == nullptr || bytes == 0)
        return;
    watchForks();
    KeptRanges& kept = keptRanges();
    const std::lock_guard<std::mutex> guard(kept.lock);
    // Only the first range lists the object, so owners holds no duplicates; `ranges` changes under
    // the lock because makeAllWritable may be reading it.
    if (ranges.empty())
        kept.owners.push_back(&ranges);
    ranges.emplace_back(data, bytes);
}

void PagesKeptWritable::makeAllWritable()
{
    KeptRanges& kept = keptRanges();
    const std::lock_guard<std::mutex> guard(kept.lock);
    for (const auto* owner : kept.owners)
        for (const auto& range : *owner)
            makePagesWritable(range.first, range.second);
}

} // namespace kqv
