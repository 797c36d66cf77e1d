// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stacklayout.h"

namespace StackLayouts {

// Converts layouts to and from their stored text and picks the one to show. Reading compares the
// text with raw() for each value in the array of layouts, so a new layout must be added there as
// well as to both switches, or its stored text is not recognised.
std::optional<StackLayout> fromRaw(const QString &raw)
{
    for (const StackLayout layout : all) {
        if (StackLayouts::raw(layout) == raw)
            return layout;
    }
    return std::nullopt;
}

QString raw(StackLayout layout)
{
    switch (layout) {
    case StackLayout::grid:
        return QStringLiteral("grid");
    case StackLayout::fan:
        return QStringLiteral("fan");
    case StackLayout::list:
        return QStringLiteral("list");
    }
    return {};
}

QString title(StackLayout layout)
{
    switch (layout) {
    case StackLayout::grid:
        return QStringLiteral("Grid");
    case StackLayout::fan:
        return QStringLiteral("Fan");
    case StackLayout::list:
        return QStringLiteral("List");
    }
    return {};
}

StackLayout effective(StackLayout setting, DockEdge edge, qsizetype count, int fanLimit)
{
    if (count <= 0)
        return StackLayout::grid;
    if (setting != StackLayout::fan)
        return setting;
    // The fan rises from a bottom Dock; beside a side Dock the list is its closest cousin.
    if (edge != DockEdge::bottom)
        return StackLayout::list;
    // The limit itself still fits: with a fanLimit of 10, ten apps fan out and eleven go to the
    // grid.
    return count <= fanLimit ? StackLayout::fan : StackLayout::grid;
}

} // namespace StackLayouts
