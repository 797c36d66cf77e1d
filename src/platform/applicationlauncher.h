// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/** Starts application bundles the way the desktop opens them. */
namespace ApplicationLauncher {
/** Starts the bundle's Contents/MacOS/<CFBundleExecutable> with `arguments`, detached: in a
 *  session of its own, not a child of this process, with standard input, output and error on
 *  /dev/null, no other descriptor and "/" as its working folder. Returns once the program
 *  runs, with its pid. Throws SystemError when it cannot be started, ENOEXEC for a bundle
 *  that names no executable file inside it. */
qint64 open(const QString &bundle, const QStringList &arguments);
/** Starts the program at that path with `arguments`, detached as open() starts a bundle, so
 *  it outlives this process. Throws SystemError when it cannot be started. */
qint64 startDetached(const QString &program, const QStringList &arguments);
} // namespace ApplicationLauncher
