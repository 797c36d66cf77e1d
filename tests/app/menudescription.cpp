// SPDX-License-Identifier: GPL-3.0-or-later
#include "menudescription.h"

#include <algorithm>

// Turns menu items into plain text and looks items up by title, so a menu can be checked without
// being shown. describe() covers just the level it is given; for a submenu, find its item with
// itemAt() and describe that item's children.
QStringList describe(const QList<MenuItem> &items)
{
    QStringList lines;
    for (const MenuItem &item : items) {
        if (item.separator) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        QString line = item.title;
        if (item.checkable)
            line += item.checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!item.enabled)
            line += QStringLiteral(" (disabled)");
        lines.append(line);
    }
    return lines;
}

std::optional<MenuItem> itemAt(const QList<MenuItem> &items, const QStringList &titles)
{
    QList<MenuItem> level = items;
    std::optional<MenuItem> found;
    // With no titles the loop does not run and the result is nothing. Among equal titles the first
    // one is followed, with no way back to the others.
    for (const QString &title : titles) {
        const auto item = std::find_if(level.cbegin(), level.cend(), [&title](const MenuItem &candidate) {
            return !candidate.separator && candidate.title == title;
        });
        if (item == level.cend())
            return std::nullopt;
        found = *item;
        // `found` is a copy, so it survives the replacement of the list the iterator points into.
        level = found->children;
    }
    return found;
}
