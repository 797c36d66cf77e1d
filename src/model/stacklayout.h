// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/dockedge.h"

#include <QString>

#include <array>
#include <optional>

/** How the panel lays out a stack's apps; stored as its raw text. */
enum class StackLayout { grid, fan, list };

namespace StackLayouts {
inline constexpr std::array<StackLayout, 3> all{StackLayout::grid, StackLayout::fan, StackLayout::list};
/** "grid", "fan", "list" exactly; any other text is nothing. */
std::optional<StackLayout> fromRaw(const QString &raw);
QString raw(StackLayout layout);
/** The name the user reads: "Grid", "Fan", "List". */
QString title(StackLayout layout);
/** The layout actually shown: grid for no apps, list for a fan beside a side Dock, grid for a
 *  fan with more apps than it holds. */
StackLayout effective(StackLayout setting, DockEdge edge, qsizetype count, int fanLimit);
} // namespace StackLayouts
