// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackidentity.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;

/** Draws a stack's icon: a rounded square in the stack's colour with a soft vertical
 *  gradient and the first four apps' icons in a two-by-two grid; and the product mark.
 *  Geometry is in points with the origin at the bottom-left, y growing upwards. */
namespace IconRenderer {

/** Where each part of the stack icon goes inside `rect`. */
struct Geometry {
    QRectF body;
    double cornerRadius = 0;
    double cellSide = 0;
    double gap = 0;
    /** The grown rectangles the first min(4, apps) icons are drawn into, in stack order. */
    QList<QRectF> iconRects;
    bool shadows = true;
};

/** `rect` and the answer are bottom-left based: a QRectF's y is its bottom edge. */
Geometry geometry(const QRectF &rect, qsizetype appCount, bool small);

/** Draws into `rect`, given in the painter's own top-left coordinates; the bottom-left
 *  geometry is measured from the rectangle's bottom-left corner. Nothing on an inactive painter. */
void draw(QPainter &painter, const StackIdentity &identity, const QList<QImage> &apps,
          const QRectF &rect, bool small);
/** The stack icon at `size` points, rendered for `devicePixelRatio`. */
QImage image(const StackIdentity &identity, const QList<QImage> &apps, double size, double devicePixelRatio = 1.0);
/** PNG bytes of an n × n pixel icon, drawn small below 129 pixels; throws CloneError::icon. */
QByteArray png(const StackIdentity &identity, const QList<QImage> &apps, int pixels);
/** Renders the ten images into a temporary iconset and converts it with the iconutil helper;
 *  throws CloneError or SystemError. The iconset is removed whatever happens. */
void writeICNS(const StackIdentity &identity, const QList<QImage> &apps, const QString &destination);
/** The product mark: a blue rounded square with three white tiles and a coral one. */
QImage brandImage(double size, double devicePixelRatio = 1.0);

} // namespace IconRenderer
