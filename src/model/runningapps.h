// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackentry.h"
#include "platform/desktopentryidentity.h"
#include "platform/desktopentryprocess.h"
#include "platform/paths.h"
#include "platform/runningapplication.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/** One-off questions about the running applications, by canonical bundle path. */
namespace RunningApps {
/** The running applications not marked terminated, in pid order. */
QList<RunningApplication> live();
/** The first live application whose bundle path, passed through `canonical`, equals
 *  `canonicalPath` (expected canonical already); applications without a bundle never match. */
std::optional<RunningApplication> app(const QString &canonicalPath,
                                      const std::function<QString(const QString &)> &canonical = Paths::canonical);
/** The user's live processes of the desktop entry, in pid order (see DesktopEntryProcesses);
 *  empty when it does not run. Main thread only. */
QList<DesktopEntryProcess> forDesktopEntry(const DesktopEntryIdentity &entry);
/** Asks the desktop entry's application to quit: SIGTERM to each of its processes that no
 *  other of them started, found afresh now. Answers how many were asked. Main thread only. */
int quitDesktopEntry(const DesktopEntryIdentity &entry);
/** Asks the applications of these bundles (canonical paths) and desktop entries to quit, from
 *  one look at the processes: SIGTERM to the first live copy of each bundle, and to the
 *  top-level processes of each entry that run for the user still. Answers how many were
 *  asked. Main thread only. */
int quit(const QStringList &bundles, const QList<DesktopEntryIdentity> &entries);
/** The processes one app of a stack runs as, found afresh now: the first live copy of a
 *  bundle, or every process of a desktop entry that runs for the user still. Empty when it
 *  does not run. Main thread only. */
QList<qint64> processesOf(const StackEntry &entry);
/** Asks one app of a stack to quit, as quit() asks many. Answers how many were asked. Main
 *  thread only. */
int quit(const StackEntry &entry);
} // namespace RunningApps
