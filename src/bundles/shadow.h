// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

/** A soft drop shadow: the silhouette of whatever a shape paints, blurred, tinted and laid
 *  under it at an offset. Offset and blur radius are in the painter's logical units. */
struct Shadow {
    QPointF offset;
    double blur = 0;
    QColor color;

    /** Paints the shadow of `shape`, which must stay inside `bounds`; the caller paints the
     *  shape itself afterwards. Does nothing on an inactive painter. */
    void paint(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &shape) const;
};
