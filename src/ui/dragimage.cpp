// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dragimage.h"

#include "ui/itempainting.h"

#include <QPainter>

#include <cmath>

namespace {
// A dragged item looks lifted: slightly see-through.
constexpr double liftedOpacity = 0.85;
} // namespace

// Shows an icon in a window of its own that is moved with the pointer. The window stays hidden
// until the first follow(), which places it before showing it.
DragImage::DragImage(const QImage &icon, double side, const QPointF &offset)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_icon(icon)
    , m_offset(offset)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Being under the pointer, the window would otherwise receive the mouse events itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Rounded up, so a side of 48.2 gets 49 pixels.
    const int pixels = static_cast<int>(std::ceil(side));
    resize(pixels, pixels);
}

void DragImage::follow(const QPoint &pointer)
{
    const QPointF centre = QPointF(pointer) + m_offset;
    move(QPointF(centre.x() - width() / 2.0, centre.y() - height() / 2.0).toPoint());
    if (!isVisible())
        show();
}

void DragImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(liftedOpacity);
    ItemPainting::drawIcon(painter, m_icon, QRectF(rect()));
}
