// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

/** The Dock's preference domain "com.apple.dock", read afresh on every call.
 *
 *  Keys:
 *  - "orientation" (text): the Dock's edge, "left", "right" or anything else for the bottom.
 *  - "tilesize" (number): the Dock's tile size in points.
 *  - "persistent-apps" (array of tile dictionaries): the pinned applications in Dock order.
 *  - "umbel-dock-processes" (array of texts): the process names (as in /proc/<pid>/comm)
 *    that count as the Dock; windows of the desktop's dock type count whatever their owner.
 *    Default: none.
 *  - "umbel-restart-command" (array of texts): an absolute program path, then its arguments;
 *    run to make the Dock re-read its pinned tiles. Default: none, and then nothing runs. */
namespace DockPreferences {

/** "orientation" when it is a text; empty otherwise. */
QString orientation();
/** "tilesize" when it is a number. */
std::optional<double> tileSize();
/** "persistent-apps" when it is an array; empty otherwise. Elements are not checked. */
QVariantList persistentApps();
/** Replaces "persistent-apps" and synchronises the domain; false when the write failed. */
bool setPersistentApps(const QVariantList &tiles);
/** Replaces "persistent-apps" with what `change` makes of it (read as persistentApps() reads
 *  it) in one step under the domain's lock, so that a concurrent change of the Dock or of
 *  another process is not lost; `change` answers nothing to write nothing. False when the
 *  preferences cannot be read or written. */
bool updatePersistentApps(const std::function<std::optional<QVariantList>(const QVariantList &tiles)> &change);
/** The texts of "umbel-dock-processes"; other elements are skipped. */
QStringList dockProcessNames();
/** "umbel-restart-command" when it is an array of texts starting with an absolute path;
 *  empty otherwise. */
QStringList restartCommand();

} // namespace DockPreferences
