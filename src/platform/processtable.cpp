// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processtable.h"

#include "platform/applicationbundle.h"
#include "platform/processstatus.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel marks the link of an executable that was removed or replaced after the start.
// The process still runs the program it started from that path, so the path still names it.
constexpr QByteArrayView deletedSuffix(" (deleted)");

/** The pid a /proc entry names, or 0 for the other entries. */
qint64 pidOf(const char *name)
{
    const char *end = name + std::strlen(name);
    qint64 pid = 0;
    const auto [rest, error] = std::from_chars(name, end, pid);
    return error == std::errc() && rest == end && pid > 0 ? pid : 0;
}

/** X.app when the executable lies directly in X.app/Contents/MacOS. */
QString bundleOf(const QString &executable)
{
    static const QLatin1String macOS("/Contents/MacOS/");
    const qsizetype at = executable.lastIndexOf(macOS);
    const qsizetype nameAt = at + macOS.size();
    // Directly in MacOS: the marker's slash is the path's last one, and a name follows it.
    if (at < 0 || nameAt == executable.size() || executable.lastIndexOf(QLatin1Char('/')) != nameAt - 1)
        return {};
    const QString bundle = executable.left(at);
    const qsizetype nameStart = bundle.lastIndexOf(QLatin1Char('/')) + 1;
    if (!bundle.endsWith(QLatin1String(".app")) || bundle.size() - nameStart <= 4)
        return {};
    return bundle;
}

struct CachedIdentifier {
    struct timespec modified;
    dev_t device;
    ino_t inode;
    off_t size;
    QString identifier;

    bool matches(const struct stat &status) const
    {
        return modified.tv_sec == status.st_mtim.tv_sec && modified.tv_nsec == status.st_mtim.tv_nsec
            && device == status.st_dev && inode == status.st_ino && size == status.st_size;
    }
};

/** The CFBundleIdentifier of the bundle's Info.plist, read again only when the file changed:
 *  a scan sees the same few bundles every second. */
QString identifierOf(const QString &bundle)
{
    static std::mutex mutex;
    static QHash<QString, CachedIdentifier> cache;

    const QString infoPath = bundle + QStringLiteral("/Contents/Info.plist");
    struct stat status {};
    if (::stat(QFile::encodeName(infoPath).constData(), &status) != 0) {
        const std::lock_guard lock(mutex);
        cache.remove(bundle);
        return {};
    }
    {
        const std::lock_guard lock(mutex);
        const auto found = cache.constFind(bundle);
        if (found != cache.constEnd() && found->matches(status))
            return found->identifier;
    }
    const QString identifier = ApplicationBundle::identifier(bundle);
    const std::lock_guard lock(mutex);
    cache.insert(bundle, {status.st_mtim, status.st_dev, status.st_ino, status.st_size, identifier});
    return identifier;
}

bool sendSignal(qint64 pid, int signal)
{
    // 0 and negative numbers address process groups or every process the user may signal.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(static_cast<pid_t>(pid), signal) == 0;
}

} // namespace

namespace ProcessTable {

void visitExecutables(const QString &procRoot,
                      const std::function<void(int procFd, qint64 pid, ino_t folder, const QString &executable)> &visit)
{
    DIR *proc = ::opendir(QFile::encodeName(procRoot).constData());
    if (proc == nullptr)
        return;
    const int procFd = ::dirfd(proc);
    char link[PATH_MAX];
    char name[32];
    while (const dirent *entry = ::readdir(proc)) {
        const qint64 pid = pidOf(entry->d_name);
        if (pid == 0)
            continue;
        std::snprintf(name, sizeof name, "%lld/exe", static_cast<long long>(pid));
        const ssize_t length = ::readlinkat(procFd, name, link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) == sizeof link)
            continue;
        QByteArrayView target(link, length);
        if (target.endsWith(deletedSuffix))
            target.chop(deletedSuffix.size());
        // File names are UTF-8 to Qt on Linux; decoding the view skips a copy per process.
        // The listing names the folder's inode as fstat would, without a call per process.
        visit(procFd, pid, entry->d_ino, QString::fromUtf8(target));
    }
    ::closedir(proc);
}

QList<std::pair<qint64, QString>> executables(const QString &procRoot)
{
    QList<std::pair<qint64, QString>> result;
    visitExecutables(procRoot, [&result](int, qint64 pid, ino_t, const QString &executable) { result.append({pid, executable}); });
    // /proc lists pids in ascending order already; sorting keeps that a promise of ours.
    std::sort(result.begin(), result.end());
    return result;
}

QList<RunningApplication> applications(const QString &procRoot)
{
    QList<RunningApplication> result;
    const uid_t user = ::getuid();
    const auto processes = executables(procRoot);
    result.reserve(processes.size());
    // Processes of one bundle (copies, helpers) share its identifier within a scan.
    QHash<QString, QString> identifiers;
    for (const auto &[pid, executable] : processes) {
        RunningApplication app;
        app.pid = pid;
        app.executablePath = executable;
        app.bundlePath = bundleOf(executable);
        if (!app.bundlePath.isEmpty()) {
            // Root reads every process's link: a bundle counts only in the user's own processes,
            // so that nothing quits or activates another user's copy.
            const ProcessStatus status = ProcessStatus::read(procRoot, pid);
            if (!status.exited && !status.runsFor(user))
                continue;
            app.isTerminated = status.exited;
            auto known = identifiers.constFind(app.bundlePath);
            if (known == identifiers.constEnd())
                known = identifiers.insert(app.bundlePath, identifierOf(app.bundlePath));
            app.bundleIdentifier = *known;
        }
        result.append(std::move(app));
    }
    return result;
}

QString name(qint64 pid, const QString &procRoot)
{
    QFile comm(procRoot + QStringLiteral("/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // A name is at most 16 bytes; the limit keeps a strange file from being read whole.
    return QString::fromUtf8(comm.read(256)).trimmed();
}

bool terminate(qint64 pid)
{
    return sendSignal(pid, SIGTERM);
}

bool forceTerminate(qint64 pid)
{
    return sendSignal(pid, SIGKILL);
}

} // namespace ProcessTable
