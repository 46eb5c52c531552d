#pragma once
// What a crash leaves on disk: the work runs in a forked child of the test
// process, which dies mid-way as a killed program does (no unwinding, no
// clean-up), and the test looks at the files afterwards.
//
// The child is killed by SIGKILL (RaiseKill) at a point of the test's
// choosing, or by SIGXFSZ the moment any file it writes grows past
// fileSizeLimit bytes: a kill in the middle of a write.

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kr::test {

// Ends the calling process at once, as kill -9 does.
inline void RaiseKill()
{
    ::raise(SIGKILL);
}

// Runs work in a child process and waits for it. Returns the signal that
// ended it, or 0 when work returned (or threw) without a kill. The parent
// must hold no database lock at the call: the child's connections inherited
// from it start without any.
inline int RunUntilKilled(const std::function<void()> &work, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit size{};
            ::getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    if (child < 0)
        return -1;
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done < 0)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace kr::test
#endif
