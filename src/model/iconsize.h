// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

/** The panel's icon size; stored as its raw text. */
enum class IconSize { small, medium, large };

namespace IconSizes {
inline constexpr std::array<IconSize, 3> all{IconSize::small, IconSize::medium, IconSize::large};
/** "small", "medium", "large" exactly; any other text is nothing. */
std::optional<IconSize> fromRaw(const QString &raw);
QString raw(IconSize size);
/** 0.8, 1.0 or 1.25: every panel metric is multiplied by it. */
double scale(IconSize size);
} // namespace IconSizes
