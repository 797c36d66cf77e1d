// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/dockedge.h"

#include <QPointF>
#include <QString>

#include <optional>

class WindowServer;

/** Where the dock shows the stack's launcher, as the dock itself tells: the point the panel
 *  stands beside, better than the pointer, which may lie anywhere on the icon or, for a click
 *  that came through the keyboard or a script, nowhere near it. */
namespace DockAnchor {

struct Anchor {
    /** The launcher icon's centre, where a click on it lies; in the program's plane. */
    QPointF point;
    /** The dock's edge, when it is one a panel can stand beside. */
    std::optional<DockEdge> edge;

    bool operator==(const Anchor &) const = default;
};

/** From Plank's hover point for the launcher of this desktop entry URI, when Plank runs, shows
 *  it, and the point lies within a window of the dock type along the dock's edge; nothing
 *  otherwise (Plank can answer the dock's corner for an item it has not drawn yet). */
std::optional<Anchor> ofLauncher(const QString &entryUri);
std::optional<Anchor> ofLauncher(const QString &entryUri, const WindowServer &windows);

} // namespace DockAnchor
