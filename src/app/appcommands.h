// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menuitem.h"

#include <QList>
#include <QString>

class AppCommandTarget;

/** The application's own commands (about, updates, hide, quit). Linux has no menu bar of the
 *  application, so they are appended to the tray menu and to a window's menu. */
namespace AppCommands {

/** The action ids: stable, in the same form as the Dock menu's and apart from them, so both
 *  can share one menu and one exported set of actions. */
namespace Actions {
inline const QString about = QStringLiteral("app-about");
inline const QString checkForUpdates = QStringLiteral("app-check-for-updates");
inline const QString hide = QStringLiteral("app-hide");
inline const QString quit = QStringLiteral("app-quit");
} // namespace Actions

/** "About Umbel…", "Check for Updates…" (enabled as the target allows), "Hide Umbel" and
 *  "Quit Umbel", with separators between the groups. */
QList<MenuItem> items(const AppCommandTarget &target);
/** Does what the command with that id does; a check for updates only when the target allows
 *  one now. False for an id that names no command. */
bool perform(const QString &action, AppCommandTarget &target);

} // namespace AppCommands
