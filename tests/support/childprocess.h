// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

/** A child started with posix_spawn rather than QProcess, so that nothing reaps it behind the
 *  test's back (a killed child stays a zombie until reap()). Killed and reaped at the end. */
class ChildProcess final {
public:
    explicit ChildProcess(const QString &program, const QStringList &arguments = {QStringLiteral("120")})
    {
        CommandLine command(program, arguments);
        pid_t pid = 0;
        if (::posix_spawn(&pid, command.argv.front(), nullptr, nullptr, command.argv.data(), environ) == 0)
            m_pid = pid;
    }
    /** The same, run by `user` in its group of the same number; only root may start it. */
    ChildProcess(const QString &program, const QStringList &arguments, uid_t user)
    {
        CommandLine command(program, arguments);
        std::vector<char *> &argv = command.argv;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only plain system calls between fork and exec.
            if (::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 && ::setresuid(user, user, user) == 0)
                ::execve(argv.front(), argv.data(), environ);
            ::_exit(127);
        }
        if (pid > 0)
            m_pid = pid;
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    /** 0 when the child could not start or was reaped. */
    qint64 pid() const { return m_pid; }

    /** Kills the child and waits until it has exited, without reaping it: it stays a zombie. */
    bool killLeavingZombie()
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGKILL) != 0)
            return false;
        siginfo_t info{};
        int result;
        do
            result = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
        while (result != 0 && errno == EINTR);
        return result == 0;
    }

    /** Waits for the child's end and returns its wait status; -1 without a child. */
    int reap()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        pid_t result;
        do
            result = ::waitpid(m_pid, &status, 0);
        while (result < 0 && errno == EINTR);
        m_pid = 0;
        return result < 0 ? -1 : status;
    }

    void stop()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        reap();
    }

private:
    /** The program and its arguments as exec takes them. */
    struct CommandLine {
        QByteArrayList storage;
        std::vector<char *> argv;

        CommandLine(const QString &program, const QStringList &arguments)
            : storage{QFile::encodeName(program)}
        {
            for (const QString &argument : arguments)
                storage.append(argument.toLocal8Bit());
            for (QByteArray &item : storage)
                argv.push_back(item.data());
            argv.push_back(nullptr);
        }
    };

    pid_t m_pid = 0;
};
