// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pointer.h"

#include "platform/screenplane.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRectF>

// Converts pointer positions, read here or by another process, into the program's plane through
// the ScreenPlane current at each call.
QPointF Pointer::location()
{
    if (!qGuiApp)
        return {};
    return ScreenPlane::current().toProgram(QPointF(QCursor::pos()));
}

QPointF Pointer::fromDevice(const QPointF &devicePoint)
{
    // A rectangle without size carries the point through.
    return ScreenPlane::current().fromDevice(QRectF(devicePoint, QSizeF(0, 0))).topLeft();
}
