// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panelpalette.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace {
// The box lets the desktop show through a little, like a frosted sheet.
constexpr double materialOpacity = 0.88;
// These factors dim the window's text colour, so the shades follow a light or dark palette.
constexpr double separatorOpacity = 0.18;
constexpr double secondaryOpacity = 0.6;
constexpr double tertiaryOpacity = 0.35;
} // namespace

PanelPalette PanelPalette::current(bool increasedContrast)
{
    const QPalette palette = QApplication::palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Filled by position: the order must match the fields in the header, as two swapped colours
    // would still compile.
    return {text,
            palette.color(QPalette::Highlight),
            window,
            withOpacity(window, materialOpacity),
            withOpacity(text, separatorOpacity),
            withOpacity(text, secondaryOpacity),
            withOpacity(text, tertiaryOpacity),
            palette.color(QPalette::Highlight),
            palette.color(QPalette::HighlightedText),
            increasedContrast};
}

QColor PanelPalette::withOpacity(QColor color, double opacity)
{
    // Multiplies instead of replacing: a colour already at 0.5 taken at 0.6 ends up at 0.3.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QFont PanelPalette::font(double points, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Set in pixels, which overrides the application font's own size; fractions are rounded, so
    // 12.5 becomes 13.
    font.setPixelSize(static_cast<int>(std::lround(points)));
    font.setWeight(weight);
    return font;
}
