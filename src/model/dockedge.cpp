// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/dockedge.h"

#include "platform/dockpreferences.h"

namespace {
// Answers where the Dock sits: an edge handed to setReported wins until it is replaced or cleared
// with nullopt, and while none is held each call of current() reads the preferences anew.
std::optional<DockEdge> reported;
} // namespace

namespace DockEdges {

DockEdge current()
{
    if (reported)
        return *reported;
    const QString orientation = DockPreferences::orientation();
    if (orientation == QLatin1String("left"))
        return DockEdge::left;
    if (orientation == QLatin1String("right"))
        return DockEdge::right;
    return DockEdge::bottom;
}

void setReported(std::optional<DockEdge> edge)
{
    reported = edge;
}

std::optional<double> tileSize()
{
    return DockPreferences::tileSize();
}

} // namespace DockEdges
