// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/capsulelabel.h"

#include "ui/panelpalette.h"

#include <QPainter>

namespace {
// Paints a label's text over a pill filled with the text colour at low opacity, inside the margins
// set by the constructor.
constexpr double fontPoints = 10;
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 1;
constexpr double fillOpacity = 0.08;
} // namespace

CapsuleLabel::CapsuleLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(PanelPalette::font(fontPoints, QFont::Medium));
    setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel::paintEvent opens its own; a widget can
        // have just one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PanelPalette::withOpacity(palette().color(QPalette::WindowText), fillOpacity));
        const QRectF box = QRectF(rect());
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    QLabel::paintEvent(event);
}
