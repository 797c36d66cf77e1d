// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shadowedimage.h"

#include <QPainter>

#include <cmath>

// Fixes the widget's size so that the image and its shadow both fit, then paints the shadow first
// and the image over it, both through one drawing callback.
ShadowedImage::ShadowedImage(QImage image, double side, Shadow shadow, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_side(side)
    , m_shadow(shadow)
    , m_margin(static_cast<int>(std::ceil(shadow.blur + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())))))
{
    // With side 64, blur 6 and offset (0, 2) the margin is 8 and the widget 80 wide.
    const int extent = static_cast<int>(std::ceil(side)) + 2 * m_margin;
    setFixedSize(extent, extent);
}

void ShadowedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF target(m_margin, m_margin, m_side, m_side);
    const auto draw = [&](QPainter &p) { p.drawImage(target, m_image); };
    m_shadow.paint(painter, QRectF(rect()), draw);
    draw(painter);
}
