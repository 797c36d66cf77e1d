// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

/** The docks of the Linux desktops that show stacks as launchers, and which of them runs in
 *  this session. A dock runs when it owns its well-known name on the session bus: that is the
 *  session's own dock, never one of another user or another display. */
namespace DesktopDocks {

enum class Dock {
    plank,
    gnomeShell,
    plasma,
};

/** Every dock the program knows, in a fixed order. */
QList<Dock> all();
/** The dock's well-known name on the session bus. */
QString busName(Dock dock);
/** The name users know the dock by, for messages. */
QString displayName(Dock dock);
/** The docks that run now, in the order of all(); empty without a session bus. */
QList<Dock> running();
/** Whether this dock runs now. */
bool isRunning(Dock dock);

} // namespace DesktopDocks
