// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

class QPainter;
struct PanelPalette;

/** The small dot under a running app; it keeps its place, invisible, when the app is not running. */
struct RunningDot {
    bool on = false;

    /** Draws the dot centred on `centre`. */
    void paint(QPainter &painter, const QPointF &centre, const PanelPalette &palette) const;
};
