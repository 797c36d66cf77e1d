// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackentry.h"
#include "panel/panelmetrics.h"

class QPainter;
class QRectF;
struct PanelPalette;

/** One app in the grid: icon, name when labelled, running dot, on its highlight. */
struct AppTile {
    const StackEntry &entry;
    bool running = false;
    PanelMetrics::TileStyle style;
    bool selected = false;
    bool hovering = false;

    /** Draws the tile into `rect` (style.size square). */
    void paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const;
};
