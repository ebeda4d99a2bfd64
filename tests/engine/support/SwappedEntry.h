#pragma once
// For the tests of code that must never open a file outside a folder while
// another process renames entries of that folder: EntrySwapper exchanges two
// entries of one folder over and over on a thread of its own, and OpenWatch
// tells which entries of a folder were opened or read.

#if defined(__linux__)

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kqvtest {

// Exchanges the entries `first` and `second` (paths) in one step, again
// and again, until it is destroyed; then leaves them as they were.
class EntrySwapper {
public:
    EntrySwapper(std::string first, std::string second)
        : a(std::move(first)), b(std::move(second)), thread([this] { run(); })
    {
    }
    ~EntrySwapper()
    {
        stop = true;
        thread.join();
        if (done % 2 != 0)
            exchange();
    }
    EntrySwapper(const EntrySwapper&) = delete;
    EntrySwapper& operator=(const EntrySwapper&) = delete;

    int swaps() const { return done; }
    // The errno of an exchange that failed (the thread then stopped), or 0.
    int error() const { return failure; }

private:
    bool exchange() const { return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0; }

    void run()
    {
        while (!stop) {
            if (!exchange()) {
                failure = errno;
                return;
            }
            ++done;
        }
    }

    const std::string a, b;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::atomic<int> failure{0};
    std::thread thread;
};

// Watches the entries of one folder (not of its subfolders) for being
// opened or read while it lives.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching = fd >= 0 && ::inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_ACCESS) >= 0;
    }
    ~OpenWatch()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool ok() const { return watching; }

    // What was opened or read since the last call, in words: "" when
    // nothing was, else how many entries were and the first of them.
    std::string summary() const
    {
        const std::vector<std::string> names = seen();
        return names.empty() ? std::string()
                             : std::to_string(names.size()) + " opened or read, the first " + names.front();
    }

private:
    // The entries opened or read since the last call: their names, "."
    // for the folder itself, "(more)" where events were lost.
    std::vector<std::string> seen() const
    {
        std::vector<std::string> names;
        alignas(inotify_event) char events[4096];
        ssize_t n;
        while ((n = ::read(fd, events, sizeof events)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                names.push_back((event->mask & IN_Q_OVERFLOW) != 0 ? "(more)"
                                : event->len > 0                 ? event->name
                                                                 : ".");
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return names;
    }

    const int fd;
    bool watching = false;
};

} // namespace kqvtest

#endif
