// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

/** The screen edge the Dock is attached to: as the running dock last told it, else from the
 *  Dock's preferences; never stored. */
enum class DockEdge { bottom, left, right };

namespace DockEdges {
/** The Dock's present edge: the one the dock reported, else the preferences' "left" and
 *  "right" exactly, anything else is the bottom. */
DockEdge current();
/** The edge the running dock reported at its last click (see DockAnchor); nothing when it
 *  told none. Main thread. */
void setReported(std::optional<DockEdge> edge);
/** The Dock's tile size in points, or nothing when it has none or it is not a number. */
std::optional<double> tileSize();
} // namespace DockEdges
