// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screenplane.h"

#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
/** The Qt y of the primary screen's bottom edge. */
double axis()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 0;
    const QRectF geometry(primary->geometry());
    return geometry.y() + geometry.height();
}
} // namespace

namespace ScreenPlane {

QPointF toProgram(const QPointF &qtPoint)
{
    return {qtPoint.x(), axis() - qtPoint.y()};
}

QRectF toProgram(const QRectF &qtRect)
{
    return Screens::flipped(qtRect, axis());
}

QRectF toQt(const QRectF &programRect)
{
    return Screens::flipped(programRect, axis());
}

} // namespace ScreenPlane
