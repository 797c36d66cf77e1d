// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/** Starts applications from their desktop entries the way the desktop's launchers do. */
namespace DesktopEntryLauncher {
/** Starts the entry at `entryPath` with `files` (absolute paths) through GIO, which fills in
 *  Exec's field codes (one process per file for %f and %u), runs Terminal=true entries in a
 *  terminal, starts in Path, and tells each process GIO_LAUNCHED_DESKTOP_FILE and its _PID.
 *  Without Path the programs start in the home folder. They run detached: in a session of
 *  their own, not children of this process, with standard input, output and error on
 *  /dev/null. Returns once they run, with their pids. Throws GioError with GIO's message when
 *  the entry cannot be read or its program cannot be started. */
QList<qint64> open(const QString &entryPath, const QStringList &files = {});
} // namespace DesktopEntryLauncher
