#pragma once
// Zeroed buffers that cost no memory until they are written: the system
// maps a page in only when it is first written. For large buffers that an
// instance keeps but seldom or never writes (delay records, scratch space),
// so that each instance does not fill them with zeros nor hold them resident.
// Not for the audio thread (allocating and freeing are system calls).

#include <cstddef>
#include <memory>

namespace kqv {

// n zeroed bytes of fresh pages; throws std::bad_alloc when none are left.
void* allocateZeroedPages(size_t bytes);

struct ZeroedPagesRelease {
    size_t bytes = 0;
    void operator()(void* pages) const;
};

template <typename T>
using ZeroedArray = std::unique_ptr<T[], ZeroedPagesRelease>;

// n values whose bits are all zero (0 for numbers).
template <typename T>
ZeroedArray<T> makeZeroedArray(size_t n)
{
    return ZeroedArray<T>(static_cast<T*>(allocateZeroedPages(n * sizeof(T))), ZeroedPagesRelease{n * sizeof(T)});
}

} // namespace kqv
