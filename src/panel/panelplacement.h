// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dock/dockgeometry.h"
#include "model/dockedge.h"
#include "model/iconsize.h"
#include "model/stacklayout.h"

#include <QEasingCurve>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <chrono>
#include <optional>

class Screens;

/** Where the panel opens beside the Dock icon and the point it grows out of. Positions are in
 *  the program's plane (points, origin bottom-left, y upwards) unless a function says otherwise. */
namespace PanelPlacement {

/** What the panel keeps between itself and the area's edges. */
inline constexpr double areaMargin = 8;

struct Input {
    /** The area the panel may use. */
    QRectF area;
    /** The panel's frame size. */
    QSizeF size;
    /** The pointer at the Dock click; without it, the area's centre. */
    std::optional<QPointF> anchor;
    DockEdge edge = DockEdge::bottom;
    /** The effective layout. */
    StackLayout layout = StackLayout::grid;
    /** Entries and icon size: the fan's shape depends on them. */
    qsizetype count = 0;
    IconSize iconSize = IconSize::medium;
    /** The strip above the box kept for the name bubble (PanelMetrics::bubbleRoom). */
    double bubbleRoom = 0;
};

struct Placement {
    /** The frame's bottom-left corner. */
    QPointF origin;
    /** The point the panel scales around, as fractions (0…1) of its width and height from its
     *  bottom-left corner. */
    QPointF growAnchor;
    /** The window shadow: on for the grid and the list, off for the fan. */
    bool shadow = true;
    /** For the fan: whether it opens to the right of the icon (too close to the area's left
     *  edge otherwise); nothing for the other layouts. */
    std::optional<bool> fanMirrored;

    bool operator==(const Placement &) const = default;
};

/** Places the panel at the Dock's edge, its anchor line on the pointer, 8 pt inside the area. */
Placement position(const Input &input);
/** The area to place in: the Dock area's frame, else the visible frame of the screen holding
 *  the anchor, else nothing (the panel then keeps its position). */
std::optional<QRectF> area(const std::optional<DockGeometry::Area> &dockArea, const std::optional<QPointF> &anchor,
                           const Screens &screens);
/** Whether a press this far below the window's top lies in the bubble strip, which counts as
 *  a click outside the panel. */
bool inBubbleStrip(double yFromTop, double bubbleRoom);

// The grow animation.
inline constexpr double showScaleFrom = 0.86;
inline constexpr std::chrono::milliseconds showDuration{180};
inline constexpr double hideScaleTo = 0.92;
inline constexpr std::chrono::milliseconds hideDuration{100};
/** Quick start, soft landing: the cubic curve through (0.2, 0.9) and (0.3, 1.0). */
QEasingCurve showCurve();
/** The standard ease-in: the cubic curve through (0.42, 0) and (1, 1). */
QEasingCurve hideCurve();
/** The growAnchor point of a content of `size`, in Qt's plane (origin top-left). */
QPointF growPivot(const QPointF &growAnchor, const QSizeF &size);
/** Scales by `scale` around the grow pivot, in Qt's plane. */
QTransform growTransform(const QPointF &growAnchor, const QSizeF &size, double scale);

} // namespace PanelPlacement
