// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

/** The screen edge the Dock is attached to; read from the Dock's preferences, never stored. */
enum class DockEdge { bottom, left, right };

namespace DockEdges {
/** The Dock's present edge: "left" and "right" exactly, anything else is the bottom. */
DockEdge current();
/** The Dock's tile size in points, or nothing when it has none or it is not a number. */
std::optional<double> tileSize();
} // namespace DockEdges
