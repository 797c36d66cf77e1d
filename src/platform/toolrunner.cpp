// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolrunner.h"

#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/toolparent.h"
#include "platform/toolerror.h"
#include "platform/uniquefd.h"

#include <QByteArrayList>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long the child gets after SIGTERM and again after SIGKILL, and how long its output may
// take to arrive once it has ended.
constexpr auto grace = std::chrono::seconds(2);

// One output pipe: the parent's read end and everything read from it.
struct Drain {
    UniqueFd fd;
    QByteArray data;
    bool done() const { return !fd.valid(); }

    void readSome()
    {
        char buffer[65536];
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count > 0)
            data.append(buffer, count);
        else if (count == 0 || (errno != EINTR && errno != EAGAIN))
            fd.reset();
    }
};

// The spawn settings, released on every path out of the launch.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Through syscall(2): the C library's own wrappers lack C linkage in some releases.
int pidfdOpen(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void pidfdSignal(const UniqueFd &pidfd, int number)
{
    ::syscall(SYS_pidfd_send_signal, pidfd.get(), number, nullptr, 0);
}

[[noreturn]] void throwLaunchError(const QString &path, int code)
{
    throw SystemError(QStringLiteral("Could not start ") + path, code);
}

// A started tool whose output pipes are read while waiting for anything; it is always reaped.
class Child {
public:
    Child(const QString &path, const QStringList &arguments)
    {
        int outPipe[2];
        int errPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0)
            throwLaunchError(path, errno);
        m_out.fd.reset(outPipe[0]);
        const UniqueFd outWrite(outPipe[1]);
        if (::pipe2(errPipe, O_CLOEXEC) != 0)
            throwLaunchError(path, errno);
        m_err.fd.reset(errPipe[0]);
        const UniqueFd errWrite(errPipe[1]);

        // Standard input is empty: a tool must never wait for input nobody will give.
        SpawnSetup setup;
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, errWrite.get(), STDERR_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
        // The calling thread's blocked or ignored signals must not reach the tool.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&setup.attributes, &none);
        posix_spawnattr_setsigdefault(&setup.attributes, &all);
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        QByteArrayList encoded{QFile::encodeName(path)};
        for (const QString &argument : arguments)
            encoded.append(QFile::encodeName(argument));
        std::vector<char *> argv;
        for (QByteArray &argument : encoded)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        // The tool learns which process started it, so that it ends with this one.
        QByteArray parent = ToolParent::environmentEntry();
        const QByteArray parentPrefix = QByteArray(ToolParent::variable) + '=';
        std::vector<char *> environment;
        for (char **entry = environ; *entry != nullptr; ++entry) {
            if (!QByteArrayView(*entry).startsWith(parentPrefix))
                environment.push_back(*entry);
        }
        environment.push_back(parent.data());
        environment.push_back(nullptr);

        const int result = ::posix_spawn(&m_pid, argv.front(), &setup.actions, &setup.attributes, argv.data(),
                                         environment.data());
        if (result != 0)
            throwLaunchError(path, result);
        m_pidfd.reset(pidfdOpen(m_pid));
        if (!m_pidfd.valid()) {
            const int code = errno;
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            throwLaunchError(path, code);
        }
    }

    ~Child()
    {
        if (m_exited)
            return;
        pidfdSignal(m_pidfd, SIGKILL);
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        // Still stuck in the kernel after SIGKILL: reap it whenever it goes, without holding
        // up the caller.
        const pid_t pid = m_pid;
        try {
            std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        } catch (const std::system_error &) {
            ::waitpid(pid, nullptr, 0);
        }
    }

    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    /** True once the child has ended and been reaped before the deadline. */
    bool waitForExit(Clock::time_point deadline)
    {
        return waitUntil([this] { return m_exited; }, deadline);
    }

    /** The whole standard output, or nothing when its end did not arrive before the deadline. */
    std::optional<QByteArray> standardOutput(Clock::time_point deadline) { return wholeOutput(m_out, deadline); }
    std::optional<QByteArray> standardError(Clock::time_point deadline) { return wholeOutput(m_err, deadline); }

    void signal(int number)
    {
        if (!m_exited)
            pidfdSignal(m_pidfd, number);
    }

    bool succeeded() const { return m_exited && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0; }

private:
    std::optional<QByteArray> wholeOutput(Drain &drain, Clock::time_point deadline)
    {
        if (!waitUntil([&drain] { return drain.done(); }, deadline))
            return std::nullopt;
        return drain.data;
    }

    template<typename Condition>
    bool waitUntil(Condition condition, Clock::time_point deadline)
    {
        while (!condition() && Clock::now() < deadline)
            pollOnce(deadline);
        return condition();
    }

    // One wait for any of the child's end and its two pipes, at most until the deadline.
    void pollOnce(Clock::time_point deadline)
    {
        pollfd fds[3];
        nfds_t count = 0;
        const auto add = [&](const UniqueFd &fd) {
            if (fd.valid())
                fds[count++] = pollfd{fd.get(), POLLIN, 0};
        };
        add(m_pidfd);
        add(m_out.fd);
        add(m_err.fd);

        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const auto wait = std::clamp<std::chrono::milliseconds::rep>(remaining.count(), 0, 60'000);
        if (::poll(fds, count, static_cast<int>(wait)) <= 0)
            return;

        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == m_pidfd.get())
                reap();
            else if (fds[i].fd == m_out.fd.get())
                m_out.readSome();
            else
                m_err.readSome();
        }
    }

    void reap()
    {
        if (::waitpid(m_pid, &m_status, 0) != m_pid)
            m_status = -1;
        m_exited = true;
        m_pidfd.reset();
    }

    pid_t m_pid = -1;
    UniqueFd m_pidfd;
    Drain m_out;
    Drain m_err;
    bool m_exited = false;
    int m_status = -1;
};

Clock::time_point deadlineAfter(double seconds)
{
    // NaN and negative time-outs expire at once; the cap keeps the clock arithmetic in range.
    const double bounded = seconds > 0 ? std::min(seconds, 1e9) : 0.0;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

QString utf8Text(const std::optional<QByteArray> &bytes)
{
    return bytes && bytes->isValidUtf8() ? QString::fromUtf8(*bytes) : QString();
}

} // namespace

QString ToolRunner::run(const QString &path, const QStringList &arguments, double timeout)
{
    Child child(path, arguments);
    const QString step = Paths::lastComponent(path);

    if (!child.waitForExit(deadlineAfter(timeout))) {
        child.signal(SIGTERM);
        if (!child.waitForExit(Clock::now() + grace)) {
            child.signal(SIGKILL);
            child.waitForExit(Clock::now() + grace);
        }
        throw ToolError(step, QStringLiteral("timed out"));
    }

    const QString output = utf8Text(child.standardOutput(Clock::now() + grace));
    if (child.succeeded())
        return output;
    throw ToolError(step, utf8Text(child.standardError(Clock::now() + grace)).trimmed());
}
