// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/runningappswatcher.h"

#include "model/runningapps.h"
#include "platform/paths.h"
#include "platform/runningapplicationsobserver.h"

// Rebuilds the set of running app paths from scratch on each observer signal and each change of
// desktop entries, and calls the handler only when the result differs from the stored set. Bundle
// paths pass through canonical(), which looks each one up once and remembers the answer, while a
// desktop entry goes in under the path its identity carries.
RunningAppsWatcher::RunningAppsWatcher(ChangeHandler onChange, QList<DesktopEntryIdentity> desktopEntries,
                                       QObject *parent)
    : QObject(parent)
    , m_onChange(std::move(onChange))
    , m_desktopEntries(std::move(desktopEntries))
{
    refresh();
    // Queued: the observer may report in the middle of the program's own work, and a refresh
    // pending when the watcher ends is dropped with it.
    connect(&RunningApplicationsObserver::shared(), &RunningApplicationsObserver::changed, this,
            &RunningAppsWatcher::refresh, Qt::QueuedConnection);
}

std::optional<RunningApplication> RunningAppsWatcher::app(const QString &canonicalPath)
{
    return RunningApps::app(canonicalPath, [this](const QString &bundlePath) { return canonical(bundlePath); });
}

void RunningAppsWatcher::setDesktopEntries(QList<DesktopEntryIdentity> entries)
{
    m_desktopEntries = std::move(entries);
    refresh();
}

void RunningAppsWatcher::refresh()
{
    QSet<QString> current;
    for (const RunningApplication &app : RunningApps::live()) {
        if (!app.bundlePath.isEmpty())
            current.insert(canonical(app.bundlePath));
    }
    if (!m_desktopEntries.isEmpty()) {
        const auto processes = m_desktopEntryProcesses.scan(m_desktopEntries);
        for (qsizetype i = 0; i < m_desktopEntries.size(); ++i) {
            // The scan's result is read by the entry's own index, so both lists must keep the same
            // order.
            if (!processes[i].isEmpty())
                current.insert(m_desktopEntries[i].path);
        }
    }
    // Two instances of one bundle give one path, so quitting one of them leaves the set equal.
    if (current == m_running)
        return;
    m_running = std::move(current);
    // The set is stored first, so a handler that calls running() already sees the new one.
    if (m_onChange)
        m_onChange(m_running);
}

QString RunningAppsWatcher::canonical(const QString &bundlePath)
{
    auto found = m_canonicalCache.constFind(bundlePath);
    if (found == m_canonicalCache.constEnd())
        found = m_canonicalCache.insert(bundlePath, Paths::canonical(bundlePath));
    return *found;
}
