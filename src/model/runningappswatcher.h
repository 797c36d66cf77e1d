// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktopentryidentity.h"
#include "platform/desktopentryprocesses.h"
#include "platform/runningapplication.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

/** Keeps the set of running bundles (canonical paths) up to date and tells its owner when the
 *  set changes. Main thread only. */
class RunningAppsWatcher final : public QObject {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(const QSet<QString> &)>;

    /** Fills the set at once, following `desktopEntries` too (see setDesktopEntries); when
     *  anything runs, `onChange` is called already here, before the creator holds the watcher. */
    explicit RunningAppsWatcher(ChangeHandler onChange, QList<DesktopEntryIdentity> desktopEntries = {},
                                QObject *parent = nullptr);

    /** Follows these desktop entries too: from now on running() also holds the path of each
     *  one that runs (RunningApps::forDesktopEntry). Refreshes at once. */
    void setDesktopEntries(QList<DesktopEntryIdentity> entries);

    /** The canonical bundle paths of the live applications at the last refresh, and the paths
     *  of the followed desktop entries that ran then. */
    QSet<QString> running() const { return m_running; }
    /** RunningApps::app with this watcher's cache as the canonicalisation. */
    std::optional<RunningApplication> app(const QString &canonicalPath);

private:
    void refresh();
    QString canonical(const QString &bundlePath);

    QSet<QString> m_running;
    // Bundle path as a process reports it → canonical form; never pruned, as a desktop runs
    // few distinct bundles and resolving symlinks on every change would cost a call per app.
    QHash<QString, QString> m_canonicalCache;
    ChangeHandler m_onChange;
    QList<DesktopEntryIdentity> m_desktopEntries;
    DesktopEntryProcesses m_desktopEntryProcesses;
};
