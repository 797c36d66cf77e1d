// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMargins>
#include <QRectF>

class QPainter;

/** The soft shadow a boxed panel casts on the desktop, painted by its translucent window in
 *  the room the window keeps around the box. The blurred image is made once per box size. */
class WindowShadow {
public:
    /** The room around the content the shadow needs: more below, as it falls downwards. */
    static QMargins margins();
    /** Paints the shadow of the rounded box at `box` (the painter's coordinates), nothing
     *  under the box itself: the box is translucent and shows the desktop, not its shadow. */
    void paint(QPainter &painter, const QRectF &box);

private:
    QImage m_image;
    QSizeF m_box;
};
