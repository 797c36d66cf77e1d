// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/runningapps.h"

#include "platform/desktopentryprocesses.h"
#include "platform/processtable.h"

#include <QSet>

#include <algorithm>

namespace RunningApps {

QList<RunningApplication> live()
{
    QList<RunningApplication> apps = ProcessTable::applications();
    apps.removeIf([](const RunningApplication &app) { return app.isTerminated; });
    return apps;
}

std::optional<RunningApplication> app(const QString &canonicalPath,
                                      const std::function<QString(const QString &)> &canonical)
{
    for (RunningApplication &candidate : live()) {
        if (!candidate.bundlePath.isEmpty() && canonical(candidate.bundlePath) == canonicalPath)
            return std::move(candidate);
    }
    return std::nullopt;
}

namespace {

/** One scanner for the program's one-off questions, so each process's scope and environment
 *  are read once, not at every question. */
DesktopEntryProcesses &scanner()
{
    static DesktopEntryProcesses shared;
    return shared;
}

} // namespace

QList<DesktopEntryProcess> forDesktopEntry(const DesktopEntryIdentity &entry)
{
    return scanner().scan({entry}).value(0);
}

int quitDesktopEntry(const DesktopEntryIdentity &entry)
{
    return quit({}, {entry});
}

int quit(const QStringList &bundles, const QList<DesktopEntryIdentity> &entries)
{
    QList<qint64> pids;
    if (!bundles.isEmpty()) {
        QSet<QString> left(bundles.cbegin(), bundles.cend());
        for (const RunningApplication &app : live()) {
            if (!app.bundlePath.isEmpty() && left.remove(Paths::canonical(app.bundlePath)))
                pids.append(app.pid);
        }
    }
    if (!entries.isEmpty()) {
        for (const QList<DesktopEntryProcess> &found : scanner().scan(entries)) {
            // What a scan trusts since it first saw a process, a signal checks again.
            for (const DesktopEntryProcess &process : DesktopEntryProcesses::topLevel(scanner().confirmed(found)))
                pids.append(process.pid);
        }
    }
    // A plain request: each app may ask to save its documents, or refuse.
    return int(std::count_if(pids.cbegin(), pids.cend(), ProcessTable::terminate));
}

QList<qint64> processesOf(const StackEntry &entry)
{
    if (!entry.isDesktopEntry()) {
        const auto found = app(entry.path);
        return found ? QList<qint64>{found->pid} : QList<qint64>();
    }
    QList<qint64> pids;
    for (const DesktopEntryProcess &process :
         scanner().confirmed(forDesktopEntry(DesktopEntryIdentity::read(entry.path, entry.desktopId))))
        pids.append(process.pid);
    return pids;
}

int quit(const StackEntry &entry)
{
    if (entry.isDesktopEntry())
        return quitDesktopEntry(DesktopEntryIdentity::read(entry.path, entry.desktopId));
    return quit({entry.path}, {});
}

} // namespace RunningApps
