// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/linkbutton.h"

#include "ui/panelpalette.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

LinkButton::LinkButton(const QString &title, double points, QWidget *parent)
    : QPushButton(parent)
{
    setFont(PanelPalette::font(points));
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    // Outside a dialog a push button ignores Return unless it is an auto-default one.
    setAutoDefault(true);
    setCursor(Qt::PointingHandCursor);
    setTitle(title);
}

void LinkButton::setTitle(const QString &title)
{
    setText(title);
    setAccessibleName(title);
    updateGeometry();
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height()) + QSize(2 * padding, 2 * padding);
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::Link);
    if (isDown())
        colour = colour.darker(130);
    if (hasFocus() && m_focusRing) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(QPen(PanelPalette::withOpacity(palette().color(QPalette::Highlight), 0.8), 1));
        painter.drawPath(ring);
    }
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void LinkButton::focusInEvent(QFocusEvent *event)
{
    m_focusRing = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                  event->reason() == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(event);
}
