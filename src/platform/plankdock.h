// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

/** Plank's launchers through its interface on the session bus: net.launchpad.plank.Items on
 *  /net/launchpad/plank/<dock name> of the bus name net.launchpad.plank. Plank runs one or
 *  more docks; items are named by the URI of their desktop entry. Each call waits at most
 *  about a second: a dock that hangs costs that and no more. A dock that is not on the bus,
 *  answers with an error or too late answers nothing. Main thread. */
namespace PlankDock {

/** The dock's edge of the screen, as Plank numbers it. */
enum class Edge {
    left = 0,
    right = 1,
    top = 2,
    bottom = 3,
};

/** Where Plank would show a hover window for an item: in X coordinates (top-left origin,
 *  device pixels), next to the item, on the dock's side. */
struct HoverPosition {
    QPoint point;
    Edge edge = Edge::bottom;

    bool operator==(const HoverPosition &) const = default;
};

/** The docks Plank loads: its setting enabled-docks when Plank's settings are installed and
 *  name any, else "dock1", the dock it makes on its first start. */
QStringList dockNames();
/** "/net/launchpad/plank/" + the dock's name. */
QString objectPath(const QString &dockName);

/** The URIs of the dock's pinned launchers, in dock order; nothing when it does not answer. */
std::optional<QStringList> persistentApplications(const QString &dockName);
/** Pins the item; whether the dock says it did. */
bool add(const QString &dockName, const QString &uri);
/** Unpins the item; whether the dock says it did. */
bool remove(const QString &dockName, const QString &uri);
/** Where the dock shows the item; nothing when it does not answer or has no such item.
 *  Plank may answer a wrong point for the first item added to an empty dock while it runs:
 *  check it against the dock's window. */
std::optional<HoverPosition> hoverPosition(const QString &dockName, const QString &uri);
/** The same from the first of dockNames() that has the item. */
std::optional<HoverPosition> hoverPosition(const QString &uri);

} // namespace PlankDock
