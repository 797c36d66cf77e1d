// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** The fan's capacity. */
namespace FanLayout {
/** The distance between two fan items at icon scale 1, in points. */
inline constexpr double basePitch = 58;
/** The most apps a fan holds at this icon scale with this much height above the Dock (≥ 1). */
int maxItems(double scale, double availableHeight);
} // namespace FanLayout
