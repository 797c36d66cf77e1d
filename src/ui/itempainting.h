// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panel/panelmetrics.h"

#include <QImage>
#include <QRectF>

class QPainter;
struct PanelPalette;

/** Drawing shared by the panel's items. */
namespace ItemPainting {
/** The app icon scaled smoothly to fill `rect`. */
void drawIcon(QPainter &painter, const QImage &icon, const QRectF &rect);
/** The item background of tiles and rows. */
void fillHighlight(QPainter &painter, const QRectF &rect, double radius, PanelMetrics::Highlight highlight,
                   const PanelPalette &palette);
/** A capsule filled with `fill`, with the soft shadow below it and the thin inner border of
 *  fan labels and name bubbles. */
void drawCapsule(QPainter &painter, const QRectF &rect, const QColor &fill, const PanelPalette &palette);
/** The blurred shadow of the icon's own outline (its opaque pixels) for the icon at `rect`;
 *  it turns with the painter, as part of the icon. */
void drawIconShadow(QPainter &painter, const QImage &icon, const QRectF &rect, const PanelMetrics::Shadow &shadow);
/** A blurred shadow of black under `rect` (a rounded shape of that radius). */
void drawShadow(QPainter &painter, const QRectF &rect, double cornerRadius, const PanelMetrics::Shadow &shadow);
} // namespace ItemPainting
