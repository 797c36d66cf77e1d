// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelplacement.h"

#include "panel/panelmetrics.h"
#include "platform/screens.h"

#include <algorithm>

namespace PanelPlacement {

Placement position(const Input &input)
{
    const QRectF &a = input.area;
    const double width = input.size.width();
    const double height = input.size.height();
    const QPointF anchor = input.anchor.value_or(a.center());

    Placement placement;
    placement.shadow = input.layout != StackLayout::fan;

    // How far the anchor lies from the panel's left edge: the middle of a box; for the fan,
    // the bottom icon's centre line, near the edge the fan grows from.
    double toAnchor = width / 2;
    if (input.layout == StackLayout::fan) {
        const double inset = PanelMetrics::fanIconInset(input.count, input.iconSize);
        const bool mirrored = anchor.x() - (width - inset) < a.left() + areaMargin;
        placement.fanMirrored = mirrored;
        toAnchor = mirrored ? inset : width - inset;
    }

    // The right edge wins when the panel is wider than the area.
    const double x = std::min(a.right() - width - areaMargin, std::max(anchor.x() - toAnchor, a.left() + areaMargin));
    // Beside a side Dock the box, without the bubble strip on top, centres on the anchor.
    const double y = std::min(a.bottom() - height - areaMargin,
                              std::max(anchor.y() - (height - input.bubbleRoom) / 2, a.top() + areaMargin));
    // QRectF names its edges for a top-left plane: in ours top() is the bottom edge.
    QPointF grow;
    switch (input.edge) {
    case DockEdge::bottom:
        placement.origin = {x, a.top() + areaMargin};
        grow = {(anchor.x() - x) / std::max(width, 1.0), 0};
        break;
    case DockEdge::left:
        placement.origin = {a.left() + areaMargin, y};
        grow = {0, (anchor.y() - y) / std::max(height, 1.0)};
        break;
    case DockEdge::right:
        placement.origin = {a.right() - width - areaMargin, y};
        grow = {1, (anchor.y() - y) / std::max(height, 1.0)};
        break;
    }
    placement.growAnchor = {std::clamp(grow.x(), 0.0, 1.0), std::clamp(grow.y(), 0.0, 1.0)};
    return placement;
}

std::optional<QRectF> area(const std::optional<DockGeometry::Area> &dockArea, const std::optional<QPointF> &anchor,
                           const Screens &screens)
{
    if (dockArea)
        return dockArea->frame;
    if (const auto screen = screens.containing(anchor))
        return screen->visibleFrame;
    return std::nullopt;
}

bool inBubbleStrip(double yFromTop, double bubbleRoom)
{
    return bubbleRoom > 0 && yFromTop < bubbleRoom;
}

QEasingCurve showCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0.2, 0.9}, {0.3, 1.0}, {1, 1});
    return curve;
}

QEasingCurve hideCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0.42, 0}, {1, 1}, {1, 1});
    return curve;
}

QPointF growPivot(const QPointF &growAnchor, const QSizeF &size)
{
    return {growAnchor.x() * size.width(), (1 - growAnchor.y()) * size.height()};
}

QTransform growTransform(const QPointF &growAnchor, const QSizeF &size, double scale)
{
    const QPointF pivot = growPivot(growAnchor, size);
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * QTransform::fromScale(scale, scale) *
           QTransform::fromTranslate(pivot.x(), pivot.y());
}

} // namespace PanelPlacement
