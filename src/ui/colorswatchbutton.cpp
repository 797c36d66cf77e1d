// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/colorswatchbutton.h"

#include "bundles/colorswatch.h"
#include "ui/panelpalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Draws a checkable colour circle and takes clicks on the circle alone. Widget size, painted
// circle and hit test derive from the same diameter and margin, so they stay in step.
constexpr double checkPoints = 11;
} // namespace

ColorSwatchButton::ColorSwatchButton(const QString &hex, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
    , m_hex(hex)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    setToolTip(name);
    setFixedSize(sizeHint());
}

QSize ColorSwatchButton::sizeHint() const
{
    // The margin counts on both sides: 22 + 2 * 3 = 28.
    return {diameter + 2 * focusMargin, diameter + 2 * focusMargin};
}

bool ColorSwatchButton::hitButton(const QPoint &position) const
{
    const QPointF centre = QRectF(rect()).center();
    // A QPoint names a pixel's corner; adding half a pixel measures from the pixel's middle.
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - centre;
    // Compares squared distances, with a radius of 11.5. Pixel (0, 0) is 13.5 off the centre on
    // both axes: 364.5 exceeds 132.25, so it misses.
    return offset.x() * offset.x() + offset.y() * offset.y() <= (diameter / 2.0 + 0.5) * (diameter / 2.0 + 0.5);
}

void ColorSwatchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(focusMargin, focusMargin, diameter, diameter);
    const QColor primary = palette().color(QPalette::WindowText);

    painter.setPen(QPen(PanelPalette::withOpacity(primary, 0.12), 1));
    painter.setBrush(QColor::fromString(m_hex));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));

    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring's pen covers 1 to 3 points outside the circle, which uses up focusMargin
        // exactly.
        painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
    if (!isChecked())
        return;
    const bool light = ColorSwatch::isLight(m_hex);
    QFont font = PanelPalette::font(checkPoints, QFont::Bold);
    const QString check = QStringLiteral("✓");
    if (!light) {
        painter.setFont(font);
        // The shadow goes first so that the white mark covers it.
        painter.setPen(QColor(0, 0, 0, qRound(255 * 0.25)));
        painter.drawText(circle.translated(0, 0.5), Qt::AlignCenter, check);
    }
    painter.setFont(font);
    painter.setPen(light ? QColor(0, 0, 0, qRound(255 * 0.75)) : QColor(Qt::white));
    painter.drawText(circle, Qt::AlignCenter, check);
}
