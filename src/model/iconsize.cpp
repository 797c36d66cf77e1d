// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/iconsize.h"

namespace IconSizes {

// Maps icon sizes to stored text and a scale factor, with fromRaw searching all for the size whose
// raw text matches, so a size missing from that array could be written but never read back.
std::optional<IconSize> fromRaw(const QString &raw)
{
    for (const IconSize size : all) {
        if (IconSizes::raw(size) == raw)
            return size;
    }
    return std::nullopt;
}

QString raw(IconSize size)
{
    switch (size) {
    case IconSize::small:
        return QStringLiteral("small");
    case IconSize::medium:
        return QStringLiteral("medium");
    case IconSize::large:
        return QStringLiteral("large");
    }
    return {};
}

double scale(IconSize size)
{
    switch (size) {
    case IconSize::small:
        return 0.8;
    case IconSize::medium:
        return 1.0;
    case IconSize::large:
        return 1.25;
    }
    return 1.0;
}

} // namespace IconSizes
