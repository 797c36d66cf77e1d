// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/runningapps.h"

#include "platform/desktopentryprocesses.h"
#include "platform/processtable.h"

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

QList<DesktopEntryProcess> forDesktopEntry(const DesktopEntryIdentity &entry)
{
    // One scanner for the program's one-off questions, so each process's scope and
    // environment are read once, not at every question.
    static DesktopEntryProcesses scanner;
    return scanner.scan({entry}).value(0);
}

int quitDesktopEntry(const DesktopEntryIdentity &entry)
{
    int asked = 0;
    for (const DesktopEntryProcess &process : DesktopEntryProcesses::topLevel(forDesktopEntry(entry))) {
        if (ProcessTable::terminate(process.pid))
            ++asked;
    }
    return asked;
}

} // namespace RunningApps
