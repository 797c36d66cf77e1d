// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

#include <chrono>
#include <optional>

/** Where the pointer is, asked of the X display in $DISPLAY over a connection of its own,
 *  for a process that has no window system of its own yet. */
namespace PointerProbe {
/** The pointer in the display's device pixels (origin top-left); nothing without a display,
 *  or when the display has not answered within `budget` (a stuck display cannot hold the
 *  caller up). */
std::optional<QPointF> devicePosition(std::chrono::milliseconds budget);
} // namespace PointerProbe
