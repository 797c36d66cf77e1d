// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/** Plank's pinned launchers as files: $XDG_CONFIG_HOME/plank/<dock name>/launchers/<item>.dockitem,
 *  key files whose group [PlankDockItemPreferences] names the entry by URI in Launcher=.
 *  Plank reads them when it starts and follows changes to them while it runs. */
namespace PlankDockItems {

QString folder(const QString &dockName);
/** The Launcher URIs of the dock's items in file-name order; an item that cannot be read
 *  counts as none. */
QStringList launchers(const QString &dockName);
/** Writes "<desktop id>.dockitem" for the entry at `entryPath` in one step, so Plank never
 *  reads half of it. Throws SystemError. */
void write(const QString &dockName, const QString &desktopId, const QString &entryPath);
/** Deletes the dock's items whose Launcher names the file at `entryPath`. Throws SystemError
 *  when one cannot be deleted. */
void remove(const QString &dockName, const QString &entryPath);
/** The file a Launcher URI names; empty for anything else. */
QString entryPath(const QString &launcher);

} // namespace PlankDockItems
