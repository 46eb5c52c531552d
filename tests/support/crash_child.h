#pragma once
// What a crash leaves on disk: the work runs in a forked child of the test
// process, which dies mid-way as a killed program does (no unwinding, no
// clean-up), and the test looks at the files afterwards.
//
// The child is killed by SIGKILL (RaiseKill) at a point of the test's
// choosing, or by SIGXFSZ the moment any file it writes grows past
// fileSizeLimit bytes: a kill in the middle of a write.

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <functional>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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

// Runs work in a child process that may not write where the permissions
// forbid it, and hands back what work returns (a short text: it passes
// through a pipe that is read once the child has ended). A folder made
// read-only with chmod then refuses the child as it refuses the office's
// user: when the tests run as root, the child first gives up root's rights
// to override permissions. The parent's rights stay as they were.
inline QByteArray RunObeyingPermissions(const std::function<QByteArray()> &work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QByteArrayLiteral("(no pipe)");
    RunUntilKilled([&] {
        ::close(pipeFds[0]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, caps) == 0) {
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                caps[cap / 32].effective &= ~(1u << (cap % 32));
                caps[cap / 32].permitted &= ~(1u << (cap % 32));
            }
            ::syscall(SYS_capset, &header, caps);
        }
        const QByteArray out = work();
        qsizetype at = 0;
        while (at < out.size()) {
            const ssize_t n = ::write(pipeFds[1], out.constData() + at, size_t(out.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::close(pipeFds[1]);
    });
    ::close(pipeFds[1]);
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        out.append(buf, qsizetype(n));
    ::close(pipeFds[0]);
    return out;
}

// Work still going on in another process: work runs in a forked child,
// which then stays as it is (whatever it holds held) until kill() ends it as
// kill -9 does. The constructor returns once work has returned in the child.
class ChildAtWork {
public:
    explicit ChildAtWork(const std::function<void()> &work)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            try {
                work();
            } catch (...) {
            }
            const char done = 1;
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &done, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char done = 0;
        while (child_ > 0 && ::read(ready[0], &done, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
    }
    ~ChildAtWork() { kill(); }
    ChildAtWork(const ChildAtWork &) = delete;
    ChildAtWork &operator=(const ChildAtWork &) = delete;
    bool started() const { return child_ > 0; }
    void kill()
    {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
    }

private:
    pid_t child_ = -1;
};

} // namespace kr::test
#endif
