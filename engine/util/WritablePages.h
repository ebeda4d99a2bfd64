#pragma once
// Makes the memory pages of a range present and writable without changing a
// byte of it. After a process has forked (a GUI framework starts helper
// programs), the first write to each page makes the system copy it, which
// costs microseconds a page; a thread about to write a large range while
// the audio thread waits for it calls this first, outside the wait. Does
// nothing where the system has no such request (the writes then pay as
// before). False when the system does not do it.

#include <cstddef>
#include <utility>
#include <vector>

namespace kqv {

bool makePagesWritable(void* data, size_t bytes);

// Memory that is made writable again after every fork of the process, on
// the thread that forked, as soon as the fork returns: the memory that edits
// write while the audio thread waits for them. A process forks when the GUI
// framework starts a helper program (the first window of a process asks
// the desktop for its theme); without this, the first edits after it would
// each pay for the faults of the pages they write, which costs tens of
// microseconds a page on some machines. The ranges are kept from add() until
// the object is destroyed.
class PagesKeptWritable {
public:
    PagesKeptWritable() = default;
    ~PagesKeptWritable();
    PagesKeptWritable(const PagesKeptWritable&) = delete;
    PagesKeptWritable& operator=(const PagesKeptWritable&) = delete;

    void add(void* data, size_t bytes);
    // Makes every range of every live object writable (what a fork does).
    static void makeAllWritable();

private:
    std::vector<std::pair<void*, size_t>> ranges;
};

} // namespace kqv
