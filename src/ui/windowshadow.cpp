// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowshadow.h"

#include "bundles/shadow.h"
#include "panel/panelmetrics.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using PanelMetrics::windowShadow;

namespace {
/** The blur fades to nothing about one blur radius beyond the shape's edge. */
int reach()
{
    return static_cast<int>(std::ceil(windowShadow.radius));
}

QPainterPath boxShape(const QRectF &box)
{
    QPainterPath path;
    path.addRoundedRect(box, PanelMetrics::boxCornerRadius, PanelMetrics::boxCornerRadius);
    return path;
}
} // namespace

QMargins WindowShadow::margins()
{
    // The offset moves room from the top to the bottom and leaves the total height alone. A radius
    // of 20 with an offset of 8 would give 20 at the sides, 12 above and 28 below.
    const int drop = static_cast<int>(std::ceil(windowShadow.offsetY));
    return {reach(), reach() - drop, reach(), reach() + drop};
}

void WindowShadow::paint(QPainter &painter, const QRectF &box)
{
    if (box.isEmpty())
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QMargins room = margins();
    // The position of the box is not compared, so a box that only moves reuses the image. A new
    // size or a screen with another pixel ratio rebuilds it.
    if (m_image.isNull() || m_box != box.size() || m_image.devicePixelRatio() != ratio) {
        const QRectF local(room.left(), room.top(), box.width(), box.height());
        const QSizeF size = box.size().grownBy(QMarginsF(room));
        m_image = QImage((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is opened, so that the drawing below works in logical units while
        // the image holds device pixels.
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        m_box = box.size();
        QPainter shadow(&m_image);
        shadow.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = boxShape(local);
        const Shadow blurred{QPointF(0, windowShadow.offsetY), windowShadow.radius,
                             QColor::fromRgbF(0, 0, 0, static_cast<float>(windowShadow.opacity))};
        blurred.paint(shadow, local, [&](QPainter &silhouette) { silhouette.fillPath(shape, Qt::black); });
        // Clear erases what is already in the image, so the cut-out has to come after the shadow.
        // Only the coverage of the shape counts here, not the black.
        shadow.setCompositionMode(QPainter::CompositionMode_Clear);
        shadow.fillPath(shape, Qt::black);
    }
    painter.drawImage(box.topLeft() - QPointF(room.left(), room.top()), m_image);
}
