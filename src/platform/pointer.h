// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

/** Where the pointer is, in the program's plane (see ScreenPlane). */
namespace Pointer {
/** The pointer now; the origin without a GUI application. */
QPointF location();
/** A point in the display's device pixels (origin top-left, y down), as another process of
 *  this display read it, in the program's plane. */
QPointF fromDevice(const QPointF &devicePoint);
} // namespace Pointer
