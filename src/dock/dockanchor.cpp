// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockanchor.h"

#include "platform/plankdock.h"
#include "platform/pointer.h"
#include "platform/windowserver.h"

#include <algorithm>

namespace {

std::optional<DockEdge> edgeOf(PlankDock::Edge edge)
{
    switch (edge) {
    case PlankDock::Edge::left:
        return DockEdge::left;
    case PlankDock::Edge::right:
        return DockEdge::right;
    case PlankDock::Edge::bottom:
        return DockEdge::bottom;
    case PlankDock::Edge::top:
        break;
    }
    return std::nullopt;
}

/** Strictly inside the window's extent along the edge: an icon's centre never lies on the
 *  dock's end, where a wrong answer puts it. */
bool isHorizontal(PlankDock::Edge edge)
{
    return edge == PlankDock::Edge::bottom || edge == PlankDock::Edge::top;
}

bool alongDock(const QPointF &point, PlankDock::Edge edge, const QRectF &dock)
{
    return isHorizontal(edge) ? point.x() > dock.left() && point.x() < dock.right()
                      : point.y() > dock.top() && point.y() < dock.bottom();
}

} // namespace

namespace DockAnchor {

std::optional<Anchor> ofLauncher(const QString &entryUri)
{
    return ofLauncher(entryUri, WindowServer::system());
}

std::optional<Anchor> ofLauncher(const QString &entryUri, const WindowServer &windows)
{
    const auto hover = PlankDock::hoverPosition(entryUri);
    if (!hover)
        return std::nullopt;
    const QPointF point = Pointer::fromDevice(hover->point);
    const QList<WindowServer::Window> shown = windows.windows();
    const auto dock = std::find_if(shown.cbegin(), shown.cend(), [&](const WindowServer::Window &window) {
        return window.kind == WindowServer::Kind::dock && alongDock(point, hover->edge, window.frame);
    });
    if (dock == shown.cend())
        return std::nullopt;
    // Plank's point lies just off the dock; the icon's centre is where a click on it lies,
    // which is what the dock's measurements start from.
    const QPointF centre = isHorizontal(hover->edge) ? QPointF(point.x(), dock->frame.center().y()) : QPointF(dock->frame.center().x(), point.y());
    return Anchor{centre, edgeOf(hover->edge)};
}

} // namespace DockAnchor
