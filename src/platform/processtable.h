// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runningapplication.h"

#include <QList>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <utility>

/** The system's processes, read from /proc (or a folder laid out like it). A process counts
 *  when its executable link can be read: kernel threads, zombies and other users' processes
 *  are left out. */
namespace ProcessTable {
/** Calls `visit` with each process's pid and executable, in the order the folder lists them,
 *  with a descriptor of the folder itself for reading more of the process, and the inode of
 *  the process's own folder, which a new process under the same pid does not share. */
void visitExecutables(const QString &procRoot,
                      const std::function<void(int procFd, qint64 pid, ino_t folder, const QString &executable)> &visit);
/** Each process as (pid, executable), pid ascending: the cheap form for noticing changes. */
QList<std::pair<qint64, QString>> executables(const QString &procRoot = QStringLiteral("/proc"));
/** Each process, pid ascending, with its bundle and identifier. Bundle processes are read
 *  further: those whose real user is another are left out (root reads every process's link),
 *  and the terminated flag is set for a zombie or dead state, or a process that vanished
 *  meanwhile. */
QList<RunningApplication> applications(const QString &procRoot = QStringLiteral("/proc"));
/** The process's name as in <procRoot>/<pid>/comm; empty when it is gone or unreadable. */
QString name(qint64 pid, const QString &procRoot = QStringLiteral("/proc"));
/** Asks the process to quit (SIGTERM); false when no signal could be sent. */
bool terminate(qint64 pid);
/** Ends the process at once (SIGKILL); false when no signal could be sent. */
bool forceTerminate(qint64 pid);
} // namespace ProcessTable
