// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockgeometry.h"

#include "platform/dockpreferences.h"
#include "platform/log.h"
#include "platform/windowserver.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A strip narrower than this is the edge of a hidden Dock, not room the Dock keeps.
constexpr double reservedStripThreshold = 20;
// The deepest point probed when measuring the Dock.
constexpr int probeLimit = 300;
// Tile sizes outside this range are not trusted; the default stands in for them.
constexpr double smallestTile = 16;
constexpr double largestTile = 128;
constexpr double defaultTile = 64;
// What the Dock adds around its tiles.
constexpr double tileMargin = 26;

double minX(const QRectF &r) { return r.x(); }
double maxX(const QRectF &r) { return r.x() + r.width(); }
double minY(const QRectF &r) { return r.y(); }
double maxY(const QRectF &r) { return r.y() + r.height(); }

/** The windows on screen at one moment and which of them belong to the Dock, so that probing
 *  many points asks the window server once. */
struct Snapshot {
    QList<WindowServer::Window> windows;
    /** The windows of the desktop's dock type, and every window of a process named as the Dock. */
    QSet<quint32> dock;

    explicit Snapshot(const WindowServer &server)
        : windows(server.windows())
    {
        const QStringList names = DockPreferences::dockProcessNames();
        for (const WindowServer::Window &window : windows) {
            if (window.kind == WindowServer::Kind::dock
                || (!window.ownerName.isEmpty() && names.contains(window.ownerName)))
                dock.insert(window.id);
        }
    }

    bool overDock(const QPointF &point) const
    {
        const auto id = WindowServer::windowAt(windows, point);
        return id && dock.contains(*id);
    }
};

/** The Dock's depth in whole points from the screen edge: the first point beyond the
 *  pointer, on the pointer's line inward, that no Dock window covers. Nothing when the
 *  pointer is not over the Dock or the Dock reaches past the probe limit. */
std::optional<int> measuredDepth(const QPointF &point, DockEdge edge, const QRectF &frame, const WindowServer &server)
{
    const Snapshot snapshot(server);
    if (!snapshot.overDock(point))
        return std::nullopt;

    double distance = 0;
    switch (edge) {
    case DockEdge::bottom:
        distance = point.y() - minY(frame);
        break;
    case DockEdge::left:
        distance = point.x() - minX(frame);
        break;
    case DockEdge::right:
        distance = maxX(frame) - point.x();
        break;
    }
    const double first = std::floor(distance) + 1;
    if (!(first <= probeLimit))
        return std::nullopt;
    // A point far outside the screen must not make the loop endless.
    for (int i = static_cast<int>(std::max(first, double(-probeLimit))); i <= probeLimit; ++i) {
        QPointF probe;
        switch (edge) {
        case DockEdge::bottom:
            probe = {point.x(), minY(frame) + i};
            break;
        case DockEdge::left:
            probe = {minX(frame) + i, point.y()};
            break;
        case DockEdge::right:
            probe = {maxX(frame) - i, point.y()};
            break;
        }
        if (!snapshot.overDock(probe))
            return i;
    }
    return std::nullopt;
}

/** The width of the strip the Dock keeps free of windows on its edge. */
double reservedStrip(DockEdge edge, const QRectF &frame, const QRectF &visible)
{
    switch (edge) {
    case DockEdge::bottom:
        return minY(visible) - minY(frame);
    case DockEdge::left:
        return minX(visible) - minX(frame);
    case DockEdge::right:
        return maxX(frame) - maxX(visible);
    }
    return 0;
}

/** The visible frame without a Dock of that depth, measured from the screen's own edge;
 *  never wider than the visible frame and never negative. */
QRectF withoutDock(DockEdge edge, const QRectF &frame, const QRectF &visible, double depth)
{
    switch (edge) {
    case DockEdge::bottom: {
        const double bottom = std::max(minY(visible), minY(frame) + depth);
        return {minX(visible), bottom, visible.width(), std::max(maxY(visible) - bottom, 0.0)};
    }
    case DockEdge::left: {
        const double left = std::max(minX(visible), minX(frame) + depth);
        return {left, minY(visible), std::max(maxX(visible) - left, 0.0), visible.height()};
    }
    case DockEdge::right:
        return {minX(visible), minY(visible), std::max(std::min(maxX(frame) - depth, maxX(visible)) - minX(visible), 0.0),
                visible.height()};
    }
    return visible;
}

} // namespace

namespace DockGeometry {

std::optional<Area> area(const std::optional<QPointF> &point, DockEdge edge)
{
    return area(point, edge, Screens::system(), WindowServer::system());
}

std::optional<Area> area(const std::optional<QPointF> &point, DockEdge edge, const Screens &screens,
                         const WindowServer &windowServer)
{
    const auto screen = screens.containing(point);
    if (!screen)
        return std::nullopt;
    const QRectF frame = screen->frame;
    const QRectF visible = screen->visibleFrame;
    if (reservedStrip(edge, frame, visible) >= reservedStripThreshold)
        return Area{*screen, visible};

    // A Dock that hides itself leaves the visible frame whole: find out how deep it reaches.
    double depth = 0;
    const auto measured = point ? measuredDepth(*point, edge, frame, windowServer) : std::nullopt;
    if (measured) {
        depth = *measured;
        Log::note(QStringLiteral("dock area: no reserved strip, Dock measured ") + QString::number(*measured)
                  + QStringLiteral(" pt"));
    } else {
        const auto tile = DockEdges::tileSize();
        const double size = tile && *tile >= smallestTile && *tile <= largestTile ? *tile : defaultTile;
        depth = size + tileMargin;
        Log::note(QStringLiteral("dock area: no reserved strip, ")
                  + (point ? QStringLiteral("measuring failed") : QStringLiteral("no click point"))
                  + QStringLiteral(", estimated ") + QString::number(static_cast<qint64>(depth)) + QStringLiteral(" pt"));
    }
    return Area{*screen, withoutDock(edge, frame, visible, depth)};
}

bool isInDockStrip(const QPointF &point, DockEdge edge)
{
    return isInDockStrip(point, edge, Screens::system(), WindowServer::system());
}

bool isInDockStrip(const QPointF &point, DockEdge edge, const Screens &screens, const WindowServer &windowServer)
{
    if (Snapshot(windowServer).overDock(point))
        return true;
    const QList<Screens::Screen> all = screens.all();
    const auto screen = std::find_if(all.begin(), all.end(),
                                     [&](const Screens::Screen &s) { return Screens::contains(s.frame, point); });
    if (screen == all.end())
        return false;
    const QRectF &visible = screen->visibleFrame;
    switch (edge) {
    case DockEdge::bottom:
        return point.y() < minY(visible);
    case DockEdge::left:
        return point.x() < minX(visible);
    case DockEdge::right:
        return point.x() > maxX(visible);
    }
    return false;
}

} // namespace DockGeometry
