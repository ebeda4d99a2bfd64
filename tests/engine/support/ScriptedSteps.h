#pragma once
// The steps of file replacements and recoveries on disk (renames, removals
// and syncs) as a test scripts them (kqv::setStepCheckForTests): counted
// from 1, one may fail, the renames of old files back may fail, and a
// process may end at one (as a crash would end it) or pause there until the
// test lets it go on. Header-only, for the engine's, the processor's and
// the editor's tests.

#include "util/filesafety/Folder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kqvtest {

struct ScriptedSteps {
    static inline int calls = 0;
    static inline int failAt = 0;
    static inline bool failUndo = false;
    static inline int exitAt = 0;
    static inline int pauseAt = 0;
    static inline int pausedPipe = -1, resumePipe = -1;
    static inline std::string log;
    // Fails any step it returns an error for (0: the step goes on).
    static inline std::function<int(kqv::FileStep step, const std::string& name, const std::string& to)> failIf;

    static int check(kqv::FileStep step, const char* name, const char* to)
    {
        ++calls;
        switch (step) {
        case kqv::FileStep::rename: log += std::string("rename ") + name + " " + to + "\n"; break;
        case kqv::FileStep::remove: log += std::string("remove ") + name + "\n"; break;
        case kqv::FileStep::sync: log += std::string("sync ") + name + "\n"; break;
        }
        if (calls == exitAt)
            _exit(0);
        if (calls == pauseAt) {
            char byte = 'p';
            (void)!::write(pausedPipe, &byte, 1);
            (void)!::read(resumePipe, &byte, 1);
        }
        // An old file, set aside as ".kqv~<digits>.o<i>", going back.
        const char* kind = std::strrchr(name, '.');
        const bool oldGoingBack = step == kqv::FileStep::rename && std::strncmp(name, ".kqv~", 5) == 0
                                  && kind != nullptr && kind[1] == 'o';
        if (calls == failAt || (failUndo && oldGoingBack))
            return EIO;
        return failIf ? failIf(step, name, to) : 0;
    }

    explicit ScriptedSteps(int failAtCall = 0, bool failUndoToo = false, int exitAtCall = 0, int pauseAtCall = 0)
    {
        calls = 0;
        failAt = failAtCall;
        failUndo = failUndoToo;
        exitAt = exitAtCall;
        pauseAt = pauseAtCall;
        log.clear();
        kqv::setStepCheckForTests(&ScriptedSteps::check);
    }
    ~ScriptedSteps()
    {
        kqv::setStepCheckForTests(nullptr);
        failIf = nullptr;
    }
    ScriptedSteps(const ScriptedSteps&) = delete;
    ScriptedSteps& operator=(const ScriptedSteps&) = delete;
};

// The steps an action takes on disk, one a line ("rename from to",
// "remove name", "sync name"), and how many.
inline std::string stepsOf(const std::function<void()>& action, int* count = nullptr)
{
    const ScriptedSteps steps;
    action();
    if (count != nullptr)
        *count = ScriptedSteps::calls;
    return ScriptedSteps::log;
}

// Waits for `child` (once; it is then -1) and keeps its exit status in
// `result`: -1 when it did not end normally.
inline int waitForExit(pid_t& child, int& result)
{
    if (child > 0) {
        int status = 0;
        result = ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        child = -1;
    }
    return result;
}

// Runs `action` in a child process that ends at step `exitAt`, as a crash
// there would end it. True when it ended there (and not before).
inline bool runUntilStep(int exitAt, const std::function<void()>& action)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const ScriptedSteps steps(0, false, exitAt);
        action();
        _exit(1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A child process that runs `action` and pauses at step `pauseAt` until
// resume(); a step `failAt` after it fails (EIO). finished() is 0 when the
// action returned true, 1 when false.
class PausedProcess {
public:
    PausedProcess(int pauseAt, const std::function<bool()>& action, int failAt = 0)
    {
        int paused[2], resume[2];
        if (::pipe(paused) != 0 || ::pipe(resume) != 0)
            return;
        child = ::fork();
        if (child == 0) {
            ScriptedSteps::pausedPipe = paused[1];
            ScriptedSteps::resumePipe = resume[0];
            const ScriptedSteps steps(failAt, false, 0, pauseAt);
            _exit(action() ? 0 : 1);
        }
        pausedRead = paused[0];
        resumeWrite = resume[1];
        ::close(paused[1]);
        ::close(resume[0]);
    }

    ~PausedProcess()
    {
        resume();
        finished();
        if (pausedRead >= 0)
            ::close(pausedRead);
    }

    PausedProcess(const PausedProcess&) = delete;
    PausedProcess& operator=(const PausedProcess&) = delete;

    // True once the child waits at its step (false after 10 s).
    bool waitUntilPaused()
    {
        pollfd p{pausedRead, POLLIN, 0};
        char byte = 0;
        return child > 0 && ::poll(&p, 1, 10000) == 1 && ::read(pausedRead, &byte, 1) == 1;
    }

    void resume()
    {
        if (resumeWrite >= 0) {
            char byte = 'r';
            (void)!::write(resumeWrite, &byte, 1);
            ::close(resumeWrite);
            resumeWrite = -1;
        }
    }

    // The child's exit status once it ended; -1 when it did not end
    // normally.
    int finished() { return waitForExit(child, result); }

private:
    pid_t child = -1;
    int pausedRead = -1, resumeWrite = -1;
    int result = -1;
};

// A child process that runs `action`: whether it is still running after a
// while (it waits for something), and its exit status as
// PausedProcess::finished gives it.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::function<bool()>& action)
    {
        child = ::fork();
        if (child == 0)
            _exit(action() ? 0 : 1);
    }
    ~BackgroundProcess() { finished(); }
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool stillRunningAfter(int milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        int status = 0;
        if (child <= 0)
            return false;
        if (::waitpid(child, &status, WNOHANG) == 0)
            return true;
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        child = -1;
        return false;
    }

    int finished() { return waitForExit(child, result); }

private:
    pid_t child = -1;
    int result = -1;
};

} // namespace kqvtest
