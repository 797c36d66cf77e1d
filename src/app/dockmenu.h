// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menuitem.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DockMenuTarget;
struct DockMenuState;

/** The menu of the stack's icon: its apps, its view settings, its login item, the editing
 *  flows and the windows, made anew from the state each time it is asked for. */
namespace DockMenu {

/** The action ids, stable because the menu is also exported to docks (as dbusmenu items and
 *  desktop-entry actions): lower-case words joined by "-", valid as desktop action names and
 *  as D-Bus action names. */
namespace Actions {
inline const QString update = QStringLiteral("update");
inline const QString openAll = QStringLiteral("open-all");
inline const QString quitAll = QStringLiteral("quit-all");
inline const QString add = QStringLiteral("add");
/** Takes the layout's raw text: "grid", "fan" or "list". */
inline const QString setLayout = QStringLiteral("set-layout");
/** Takes the column count as an integer. */
inline const QString setColumns = QStringLiteral("set-columns");
/** Takes the size's raw text: "small", "medium" or "large". */
inline const QString setIconSize = QStringLiteral("set-icon-size");
inline const QString toggleLabels = QStringLiteral("toggle-labels");
inline const QString newStack = QStringLiteral("new-stack");
inline const QString editStack = QStringLiteral("edit-stack");
inline const QString manageStacks = QStringLiteral("manage-stacks");
inline const QString toggleLogin = QStringLiteral("toggle-login");
inline const QString toggleOpenAllAtLogin = QStringLiteral("toggle-open-all-at-login");
inline const QString share = QStringLiteral("share");
inline const QString about = QStringLiteral("about");
} // namespace Actions

/** The menu's items; nothing while the bundle is frozen. */
std::optional<QList<MenuItem>> build(const DockMenuState &state);
/** Does what the action with that id does, given the item's value; false for an id that names
 *  no action. A value of the wrong kind or out of range does nothing after the hook, except
 *  that a column count is brought into 2…5. */
bool perform(const QString &action, const QVariant &value, DockMenuTarget &target);
/** The menu went away, whether or not an item was chosen. */
void closed(DockMenuTarget &target);

} // namespace DockMenu
