// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class QPainter;
class QRectF;

/** The icon of an app that is not there: the generic application icon with a grey "?" badge
 *  in its bottom-right corner. */
namespace MissingAppIcon {
/** 64 × 64 points for the device pixel ratio; made once per ratio and process. Thread-safe. */
QImage image(double devicePixelRatio = 1.0);
/** Draws it into `rect` at any size. */
void draw(QPainter &painter, const QRectF &rect);
} // namespace MissingAppIcon
