// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/iconsize.h"
#include "model/stackentry.h"

class QPainter;
class QRectF;
struct PanelPalette;

/** One app in the list: icon, name, and the running dot at the far end. */
struct AppRow {
    const StackEntry &entry;
    bool running = false;
    IconSize iconSize = IconSize::medium;
    bool selected = false;
    bool hovering = false;

    /** Draws the row into `rect` (the list's width, one row high). */
    void paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const;
};
