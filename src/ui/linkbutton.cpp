// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/linkbutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {
// Room for the focus frame around the text.
constexpr int framePadding = 2;
} // namespace

LinkButton::LinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed in both directions, so a layout keeps the button at its size hint and the clickable
    // area ends with the text's frame.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 60 wide and 16 high gives 64 by 20. `paintEvent` takes the same padding off again, so
    // the text fits exactly.
    return QSize(metrics.horizontalAdvance(text()), metrics.height()) + QSize(2 * framePadding, 2 * framePadding);
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QFont shown = font();
    shown.setUnderline(m_hovered || hasFocus());
    painter.setFont(shown);
    // The inactive group is left out on purpose: an enabled link keeps its colour when the window
    // loses focus.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, isDown() ? QPalette::LinkVisited : QPalette::Link));
    painter.drawText(rect().adjusted(framePadding, framePadding, -framePadding, -framePadding), Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        // Copies the widget's rectangle, palette and state, so the frame runs around the padding,
        // outside the text.
        frame.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
}

void LinkButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // `m_hovered` is read only while painting, so a change shows up only after a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
