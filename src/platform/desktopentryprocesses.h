// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktopentryidentity.h"
#include "platform/desktopentryprocess.h"

#include <QHash>
#include <QList>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

/** Finds the user's processes that belong to desktop entries, in /proc (or a folder laid out
 *  like it). A process belongs to an entry by the first sign that names one: its systemd scope,
 *  the GIO_LAUNCHED_DESKTOP_FILE its launcher gave that very process (not one it inherited from
 *  a parent), or its program. Only processes whose real user is `user` and that have not
 *  exited count. What a process's scope and environment say is kept between scans, so a scan
 *  reads little more than each process's program; not thread-safe. */
class DesktopEntryProcesses final {
public:
    explicit DesktopEntryProcesses(QString procRoot = QStringLiteral("/proc"), uid_t user = ::getuid());

    /** For each entry, in the same order, its processes in pid order. A process counts for one
     *  entry at most. */
    QList<QList<DesktopEntryProcess>> scan(const QList<DesktopEntryIdentity> &entries);

    /** Those of one entry's `processes` (as scan() lists them) that are not started by another
     *  of them: the applications themselves, which end their helpers and children in their own
     *  way when asked to quit. */
    static QList<DesktopEntryProcess> topLevel(const QList<DesktopEntryProcess> &processes);

private:
    /** What one process's scope and environment say, read once per process. */
    struct Facts {
        ino_t inode = 0;
        QString executable;
        /** The last scope or service of its control groups; empty when none. */
        QString unit;
        /** The canonical GIO_LAUNCHED_DESKTOP_FILE set for this process itself; else empty. */
        QString launchedFile;
        /** Launchers move a new process into its scope just after starting it: the groups are
         *  read again at the next scan before they are trusted. */
        bool unitSettled = false;
    };

    Facts &factsOf(qint64 pid, ino_t inode, const QString &executable, QHash<qint64, Facts> &previous);
    QString readUnit(qint64 pid) const;
    QString readLaunchedFile(qint64 pid) const;

    QString m_procRoot;
    uid_t m_user;
    QHash<qint64, Facts> m_facts;
};
