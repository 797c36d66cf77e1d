// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/itempainting.h"

#include "bundles/shadow.h"
#include "ui/panelpalette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ItemPainting {

// Paints the icons, highlights, shadows and capsules that make up panel items, each from its
// arguments alone and with no state kept between calls. Painter changes are wrapped in save and
// restore, so the caller's pen, brush and hints survive. `drawIconShadow` reuses `drawIcon` to get
// the outline it blurs, and `drawCapsule` lays its fill and border over `drawShadow`.
void drawIcon(QPainter &painter, const QImage &icon, const QRectF &rect)
{
    if (icon.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, icon);
    painter.restore();
}

void fillHighlight(QPainter &painter, const QRectF &rect, double radius, PanelMetrics::Highlight highlight,
                   const PanelPalette &palette)
{
    QColor fill;
    switch (highlight) {
    // Returns before the painter is touched, so `fill` is set in each case that goes on to draw.
    case PanelMetrics::Highlight::none:
        return;
    case PanelMetrics::Highlight::selected:
        fill = PanelPalette::withOpacity(palette.accent, PanelMetrics::selectedFillOpacity);
        break;
    case PanelMetrics::Highlight::hovered:
        fill = PanelPalette::withOpacity(palette.primary, PanelMetrics::hoveredFillOpacity);
        break;
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void drawIconShadow(QPainter &painter, const QImage &icon, const QRectF &rect, const PanelMetrics::Shadow &shadow)
{
    if (icon.isNull() || rect.isEmpty())
        return;
    // Blurred upright in a small image of its own at the device's resolution, then laid under
    // the icon through the painter's turn.
    const double resolution = std::max(1.0, std::sqrt(std::abs(painter.deviceTransform().determinant())));
    // Margin on each side for the blur and its offset: radius 4 and offset 2 give 10, so a 48
    // point icon gets an image 68 points wide.
    const double room = 2 * shadow.radius + std::abs(shadow.offsetY);
    const QRectF local(room, room, rect.width(), rect.height());
    const QSizeF size = rect.size() + QSizeF(2 * room, 2 * room);
    // Sized in device pixels: 68 points at a resolution of 2 become 136 pixels. The device pixel
    // ratio set next lets the drawing below stay in points.
    QImage image((size * resolution).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(resolution);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is drawn from.
        QPainter silhouette(&image);
        const Shadow blurred{QPointF(0, shadow.offsetY), shadow.radius,
                             QColor::fromRgbF(0, 0, 0, static_cast<float>(shadow.opacity))};
        blurred.paint(silhouette, local, [&](QPainter &shape) { drawIcon(shape, icon, local); });
    }
    // Moving back by `room` puts the icon's place inside the image exactly over `rect`.
    painter.drawImage(QRectF(rect.topLeft() - QPointF(room, room), size), image);
}

void drawShadow(QPainter &painter, const QRectF &rect, double cornerRadius, const PanelMetrics::Shadow &shadow)
{
    // A few widening, fading rings stand in for a blur: cheap enough to draw every frame.
    constexpr int rings = 3;
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF base = rect.translated(0, shadow.offsetY);
    // From the widest ring inward: a radius of 6 gives growths of 6, 4 and 2, or 3, 2 and 1 points
    // on each side. Each ring has a third of the opacity, and where all three overlap the shadow
    // is darkest.
    for (int ring = rings; ring >= 1; --ring) {
        const double grow = shadow.radius * ring / rings;
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(255 * shadow.opacity / rings))));
        const QRectF r = base.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
        painter.drawRoundedRect(r, cornerRadius + grow / 2, cornerRadius + grow / 2);
    }
    painter.restore();
}

void drawCapsule(QPainter &painter, const QRectF &rect, const QColor &fill, const PanelPalette &palette)
{
    const double radius = rect.height() / 2;
    // Drawn first, as the shadow also covers the area of the shape and would otherwise darken the
    // fill.
    drawShadow(painter, rect, radius, PanelMetrics::capsuleShadow);
    const PanelMetrics::Border border = PanelMetrics::capsuleBorder(palette.increasedContrast);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    // Stroked inside the edge, as the border belongs to the shape.
    const double inset = border.width / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PanelPalette::withOpacity(palette.primary, border.opacity), border.width));
    // The radius shrinks with the inset to keep both curves concentric: a 22 point high capsule
    // with a 1 point border is stroked at radius 10.5.
    painter.drawRoundedRect(inner, radius - inset, radius - inset);
    painter.restore();
}

} // namespace ItemPainting
