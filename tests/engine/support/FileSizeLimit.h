#pragma once
// Runs a writer as a disk that fills up would meet it: in a child process
// whose file size limit (RLIMIT_FSIZE) is `limitBytes`, with SIGXFSZ ignored
// so that a write past the limit fails with EFBIG instead of ending the
// process. The child reports the writer's result and errno through its exit
// status; the parent gets them back. Header-only, for the engine's, the
// processor's and the editor's tests.

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kqvtest {

struct LimitedWrite {
    bool ran = false;      // the child ran and exited normally
    bool result = false;   // what the writer returned
    int errorNumber = 0;   // errno right after it (0..126)
};

inline LimitedWrite writeUnderFileSizeLimit(rlim_t limitBytes, const std::function<bool()>& writer)
{
    LimitedWrite outcome;
    const pid_t child = fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(255);
        errno = 0;
        const bool result = writer();
        const int error = errno > 0 && errno < 127 ? errno : 0;
        _exit((result ? 128 : 0) | error);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return outcome;
    outcome.ran = true;
    outcome.result = (WEXITSTATUS(status) & 128) != 0;
    outcome.errorNumber = WEXITSTATUS(status) & 127;
    return outcome;
}

} // namespace kqvtest
