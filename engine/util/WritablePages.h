#pragma once
// Makes the memory pages of a range present and writable without changing a
// byte of it. After a process has forked (a GUI framework starts helper
// programs), the first write to each page makes the system copy it, which
// costs microseconds a page; a thread about to write a large range while
// the audio thread waits for it calls this first, outside the wait. Does
// nothing where the system has no such request (the writes then pay as
// before).

#include <cstddef>

namespace kqv {

void makePagesWritable(void* data, size_t bytes);

} // namespace kqv
