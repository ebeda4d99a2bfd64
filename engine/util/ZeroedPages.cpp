/*
 * Hands out fresh private anonymous pages, which the system supplies zeroed, and releases them
 * with the size they were allocated with.
 */
#include "util/ZeroedPages.h"

#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace kqv {

void* allocateZeroedPages(size_t bytes)
{
    // A zero-byte request maps one byte, and the release unmaps one byte to match.
    if (bytes == 0)
        bytes = 1;
#if defined(_WIN32)
    void* pages = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages == nullptr)
        throw std::bad_alloc();
#else
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
#endif
    return pages;
}

void ZeroedPagesRelease::operator()(void* pages) const
{
    if (pages == nullptr)
        return;
#if defined(_WIN32)
    VirtualFree(pages, 0, MEM_RELEASE);
#else
    munmap(pages, bytes == 0 ? 1 : bytes);
#endif
}

} // namespace kqv
