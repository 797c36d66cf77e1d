// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktopentryidentity.h"
#include "platform/desktopentryprocess.h"
#include "platform/processstatus.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>
#include <unistd.h>

/** Finds the user's processes that belong to desktop entries, in /proc (or a folder laid out
 *  like it). A process belongs to an entry by the first sign that names one: its systemd scope,
 *  the GIO_LAUNCHED_DESKTOP_FILE its launcher gave that very process (not one it inherited from
 *  a parent; by the file or its desktop id), or its program. A process GIO started from an
 *  entry that is not looked for belongs to that one, never to another by its program. Only processes whose real user is `user` and that have not
 *  exited count. What a process's owner, scope, environment and status say is kept between
 *  scans for as long as its /proc folder is the same, so a scan after the first reads only
 *  each process's program; not thread-safe. */
class DesktopEntryProcesses final {
public:
    explicit DesktopEntryProcesses(QString procRoot = QStringLiteral("/proc"), uid_t user = ::getuid());

    /** For each entry, in the same order, its processes in pid order, each with the parent it
     *  had when first seen. A process counts for one entry at most. */
    QList<QList<DesktopEntryProcess>> scan(const QList<DesktopEntryIdentity> &entries);

    /** Those of `processes` that run for the user still, as their status says now, with their
     *  parents as they are now: what may be signalled. Scans trust what they read when they
     *  first saw a process; a signal must not. */
    QList<DesktopEntryProcess> confirmed(const QList<DesktopEntryProcess> &processes) const;

    /** Those of one entry's `processes` (as scan() lists them) that are not started by another
     *  of them: the applications themselves, which end their helpers and children in their own
     *  way when asked to quit. */
    static QList<DesktopEntryProcess> topLevel(const QList<DesktopEntryProcess> &processes);

private:
    /** What one process's folder, scope, environment and status say, read once per process. */
    struct Facts {
        ino_t inode = 0;
        QString executable;
        /** Its /proc folder belongs to the user. The folder's owner is the effective user (root
         *  for a process that may not be inspected), so this only spares reading the others'
         *  files; the status's real user decides. */
        bool ownedByUser = false;
        /** The last scope or service of its control groups; empty when none. */
        QString unit;
        /** The canonical GIO_LAUNCHED_DESKTOP_FILE set for this process itself; else empty. */
        QString launchedFile;
        /** Its desktop id, without ".desktop". */
        QString launchedId;
        /** Launchers move a new process into its scope just after starting it: the groups are
         *  read again at the next scan before they are trusted. */
        bool unitSettled = false;
        /** Read when the process first belongs to an entry. */
        std::optional<ProcessStatus> status;
        /** The scan that saw the process last. */
        quint64 seen = 0;
    };

    Facts &factsOf(int procFd, qint64 pid, ino_t inode, const QString &executable);
    QString readUnit(qint64 pid) const;
    QString readLaunchedFile(qint64 pid) const;

    QString m_procRoot;
    uid_t m_user;
    QHash<qint64, Facts> m_facts;
    quint64 m_scans = 0;
};
