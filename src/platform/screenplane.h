// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>

/** Converts between Qt's global plane (origin top-left, y down) and the program's (origin at
 *  the primary screen's bottom-left, y up). Without a screen the axis is 0. */
namespace ScreenPlane {
QPointF toProgram(const QPointF &qtPoint);
/** Also the way back: mirroring is its own inverse. */
QRectF toProgram(const QRectF &qtRect);
QRectF toQt(const QRectF &programRect);
} // namespace ScreenPlane
