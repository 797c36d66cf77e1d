// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/statusdot.h"

#include "ui/panelpalette.h"

#include <QPainter>

// Paints a borderless filled circle across a fixed square whose side is the given size. The colour
// is taken from the palette at each paint, so no copy of it can go stale.
StatusDot::StatusDot(int points, double opacity, QWidget *parent)
    : QWidget(parent)
    , m_opacity(opacity)
{
    setFixedSize(points, points);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelPalette::withOpacity(palette().color(QPalette::WindowText), m_opacity));
    painter.drawEllipse(QRectF(rect()));
}
