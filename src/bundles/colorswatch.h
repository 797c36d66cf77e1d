// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

/** One of the stack colours the editor offers. */
struct ColorSwatch {
    /** "#RRGGBB" */
    QString hex;
    /** What the swatch is called, also to screen readers. */
    QString name;

    bool operator==(const ColorSwatch &) const = default;

    /** The ten swatches in the order they are shown. */
    static const QList<ColorSwatch> &all();
    /** The swatch of that colour (in any letter case); nothing for another colour. */
    static std::optional<qsizetype> indexOf(const QString &hex);
    /** Light enough for dark marks on top (0.299 r + 0.587 g + 0.114 b > 0.62); a text that is
     *  no colour is not light. */
    static bool isLight(const QString &hex);
    /** "#RRGGBB" in upper case for a colour typed as "#rrggbb" or "rrggbb", with blanks
     *  around it; nothing for anything else, so no other text reaches a bundle. */
    static std::optional<QString> normalized(const QString &text);
};
