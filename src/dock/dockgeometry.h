// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/dockedge.h"
#include "platform/screens.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class WindowServer;

/** Which part of a screen a panel beside the Dock may use: the visible frame, and where the
 *  Dock reserves no strip of its own (it hides itself), the visible frame without the Dock's
 *  measured or estimated depth. Nothing is cached between calls. */
namespace DockGeometry {

struct Area {
    Screens::Screen screen;
    /** In the program's plane; never wider than the screen's visible frame. */
    QRectF frame;

    bool operator==(const Area &) const = default;
};

/** The usable area on the screen holding `point` (the pointer at the Dock click; see
 *  Screens::containing), or nothing when there is no screen. Logs how the Dock's depth was
 *  found when the Dock reserves no strip. */
std::optional<Area> area(const std::optional<QPointF> &point, DockEdge edge);
/** The same with the screens and window server given. */
std::optional<Area> area(const std::optional<QPointF> &point, DockEdge edge, const Screens &screens,
                         const WindowServer &windowServer);

/** The point lies in the strip the Dock occupies: over a Dock window, or on a screen beyond its
 *  visible frame on the Dock's edge. A point on no screen lies in no strip. */
bool isInDockStrip(const QPointF &point, DockEdge edge);
bool isInDockStrip(const QPointF &point, DockEdge edge, const Screens &screens, const WindowServer &windowServer);

} // namespace DockGeometry
