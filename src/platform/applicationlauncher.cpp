// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationlauncher.h"

#include "platform/applicationbundle.h"
#include "platform/childsignals.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/uniquefd.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

/** What the intermediate child and the program's own process tell the caller. */
struct Report {
    enum Kind : int { started, failed } kind;
    int value;
};

void send(int fd, Report report)
{
    ssize_t written;
    do
        written = ::write(fd, &report, sizeof report);
    while (written < 0 && errno == EINTR);
}

/** Closes every descriptor from 3 on except `keep`. */
void closeInherited(int keep, int limit)
{
    const auto closeRange = [limit](unsigned first, unsigned last) {
        if (first > last)
            return;
        if (::syscall(SYS_close_range, first, last, 0) == 0)
            return;
        for (unsigned fd = first; fd <= last && fd < static_cast<unsigned>(limit); ++fd)
            ::close(static_cast<int>(fd));
    };
    closeRange(3, static_cast<unsigned>(keep) - 1);
    closeRange(static_cast<unsigned>(keep) + 1, ~0U);
}

/** Runs in the forked child: only async-signal-safe calls from here on. A second fork leaves
 *  the program without a parent to reap it, in a session of its own. */
[[noreturn]] void startDetached(char *const argv[], int report, int descriptorLimit)
{
    ::setsid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        send(report, pid < 0 ? Report{Report::failed, errno} : Report{Report::started, pid});
        ::_exit(0);
    }
    // Above the standard descriptors, which are about to be replaced, and still closed by exec.
    report = ::fcntl(report, F_DUPFD_CLOEXEC, 3);
    ChildSignals::restoreDefaults();
    const int null = ::open("/dev/null", O_RDWR);
    if (report < 0 || null < 0 || ::chdir("/") != 0) {
        send(report, {Report::failed, errno});
        ::_exit(127);
    }
    for (int standardFd = 0; standardFd <= 2; ++standardFd)
        ::dup2(null, standardFd);
    closeInherited(report, descriptorLimit);
    ::execve(argv[0], argv, environ);
    send(report, {Report::failed, errno});
    ::_exit(127);
}

/** Starts the program detached; failures are thrown as `action`'s SystemError. */
qint64 start(const QString &program, const QStringList &arguments, const QString &action)
{
    // Everything the child needs exists before the fork.
    QByteArrayList storage{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    const int descriptorLimit = static_cast<int>(::sysconf(_SC_OPEN_MAX));

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw SystemError(action, errno);
    const UniqueFd readEnd(pipe[0]);
    UniqueFd writeEnd(pipe[1]);
    const pid_t intermediate = ::fork();
    if (intermediate < 0)
        throw SystemError(action, errno);
    if (intermediate == 0)
        startDetached(argv.data(), writeEnd.get(), descriptorLimit);
    writeEnd = UniqueFd();
    while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
    }

    // The pipe ends when the program has replaced the child (close-on-exec) or given up.
    qint64 pid = 0;
    int failure = 0;
    Report report{};
    for (;;) {
        const ssize_t count = ::read(readEnd.get(), &report, sizeof report);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != sizeof report)
            break;
        if (report.kind == Report::started)
            pid = report.value;
        else
            failure = report.value;
    }
    if (failure != 0)
        throw SystemError(action, failure);
    if (pid <= 0)
        throw SystemError(action, ECHILD);
    return pid;
}

} // namespace

namespace ApplicationLauncher {

qint64 open(const QString &bundle, const QStringList &arguments)
{
    const QString action = QStringLiteral("Could not open ") + bundle;
    const QVariant name = ApplicationBundle::info(bundle).value(QStringLiteral("CFBundleExecutable"));
    const QString executable = name.typeId() == QMetaType::QString ? name.toString() : QString();
    // The name comes from the bundle: it may only pick a file inside Contents/MacOS.
    if (executable.isEmpty() || executable.contains(QLatin1Char('/')) || executable == QLatin1String(".")
        || executable == QLatin1String(".."))
        throw SystemError(action, ENOEXEC);

    return start(Paths::join(bundle, QStringLiteral("Contents/MacOS/") + executable), arguments, action);
}

qint64 startDetached(const QString &program, const QStringList &arguments)
{
    return start(program, arguments, QStringLiteral("Could not start ") + program);
}

} // namespace ApplicationLauncher
