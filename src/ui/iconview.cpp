// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/iconview.h"

#include <QPainter>

IconView::IconView(int points, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(points, points);
}

void IconView::setImage(const QImage &image)
{
    // The same image comes back at every reload of an unchanged stack.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image);
}
