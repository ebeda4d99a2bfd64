#pragma once
// A FIFO (named pipe) for the tests of code that must never open one.
// While it lives, a thread keeps trying to open it for writing without
// blocking. That succeeds only while some reader has it open, so it tells
// that a reader opened the FIFO; and since the reader then sees the end of
// the file, a reader that blocks in its open is freed instead of hanging
// the test program. The thread also opens it for reading now and then and
// takes what was written, which frees a writer that blocks in its open (a
// writer that writes after that ends the program with SIGPIPE: a failure
// too, not a hang).
//
// The thread's own read end must not be taken for a reader: a child forked
// while it is open (the framework runs helper programs) holds a copy until
// its exec. So a fork waits until the thread has closed it again.

#ifndef _WIN32

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kqvtest {

class WatchedFifo {
public:
    explicit WatchedFifo(std::string fifoPath) : path(std::move(fifoPath))
    {
        keepForksFromOwnReadEnds();
        made = ::mkfifo(path.c_str(), 0644) == 0;
        if (made)
            watcher = std::thread([this] { watch(); });
    }

    ~WatchedFifo()
    {
        stop = true;
        if (watcher.joinable())
            watcher.join();
    }

    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool ok() const { return made; }
    // Whether a reader had the FIFO open at some time.
    bool openedByAReader() const { return opened; }
    // Whether anything was written into it.
    bool writtenTo() const { return written; }

private:
    void watch()
    {
        while (!stop) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            ::pthread_mutex_lock(&ownReadEnds());
            const int in = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (in >= 0) {
                char taken[256];
                if (::read(in, taken, sizeof taken) > 0)
                    written = true;
                ::close(in);
            }
            ::pthread_mutex_unlock(&ownReadEnds());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Held while a watcher has its read end open, and by fork().
    static pthread_mutex_t& ownReadEnds()
    {
        static pthread_mutex_t held = PTHREAD_MUTEX_INITIALIZER;
        return held;
    }

    static void keepForksFromOwnReadEnds()
    {
        static const bool registered = [] {
            const auto release = [] { ::pthread_mutex_unlock(&ownReadEnds()); };
            return ::pthread_atfork([] { ::pthread_mutex_lock(&ownReadEnds()); }, release, release) == 0;
        }();
        (void)registered;
    }

    std::string path;
    bool made = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> opened{false};
    std::atomic<bool> written{false};
    std::thread watcher;
};

} // namespace kqvtest

#endif
