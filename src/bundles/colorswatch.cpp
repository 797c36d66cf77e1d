// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/colorswatch.h"

#include "model/stackidentity.h"

#include <QRegularExpression>

// Holds the fixed palette of stack colours and answers questions about colours given as text:
// their place in the palette, their brightness and their canonical spelling. The list is built on
// the first call and shared afterwards.
const QList<ColorSwatch> &ColorSwatch::all()
{
    static const QList<ColorSwatch> swatches{
        {QStringLiteral("#5C6AF9"), QStringLiteral("Indigo")}, {QStringLiteral("#3B82F6"), QStringLiteral("Blue")},
        {QStringLiteral("#14B8A6"), QStringLiteral("Teal")},   {QStringLiteral("#22C55E"), QStringLiteral("Green")},
        {QStringLiteral("#EAB308"), QStringLiteral("Yellow")}, {QStringLiteral("#F97316"), QStringLiteral("Orange")},
        {QStringLiteral("#EF4444"), QStringLiteral("Red")},    {QStringLiteral("#EC4899"), QStringLiteral("Pink")},
        {QStringLiteral("#A855F7"), QStringLiteral("Purple")}, {QStringLiteral("#6B7280"), QStringLiteral("Grey")},
    };
    return swatches;
}

std::optional<qsizetype> ColorSwatch::indexOf(const QString &hex)
{
    const QList<ColorSwatch> &swatches = all();
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        if (swatches[i].hex.compare(hex, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

bool ColorSwatch::isLight(const QString &hex)
{
    const std::optional<QColor> color = colorFromHex(hex);
    // Yellow #EAB308 gives about 0.274 + 0.412 + 0.004 = 0.69 and is light; orange #F97316 gives
    // about 0.57 and is not. Unparsable text stops at the first operand.
    return color && 0.299 * color->redF() + 0.587 * color->greenF() + 0.114 * color->blueF() > 0.62;
}

std::optional<QString> ColorSwatch::normalized(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[ \\t]*#?([0-9A-Fa-f]{6})[ \\t]*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Rebuilt from the six captured digits alone, so blanks and an optional # drop out: " 5c6af9 "
    // becomes "#5C6AF9".
    return QLatin1Char('#') + match.captured(1).toUpper();
}
