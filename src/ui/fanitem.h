// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/iconsize.h"
#include "model/stackentry.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

class QPainter;
struct PanelPalette;

/** One app in the fan: its name on a capsule, then its icon nearest the column's edge (the
 *  other way round when mirrored), both turned by the item's tilt. */
struct FanItem {
    const StackEntry &entry;
    /** Radians; turned the other way when mirrored. */
    double tilt = 0;
    bool mirrored = false;
    bool running = false;
    IconSize iconSize = IconSize::medium;
    bool selected = false;
    /** The icon's size against its rest size: grows a little under the pointer or the selection. */
    double iconScale = 1;

    /** Where the label and the icon sit, untilted, in an item laid into `rect`. */
    struct Geometry {
        QRectF label;
        QRectF icon;
    };
    /** `rect` is the item's own box: one pitch high, fanItemWidth wide, against its aligned edge. */
    Geometry geometry(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const;
    /** What the item covers on screen once turned: its label and its icon. */
    QPainterPath outline(const QRectF &rect) const;

    /** The width of a name's text as the label shows it. */
    static double textWidth(const QString &name, IconSize iconSize);

private:
    /** The label turns around its edge nearest the icon. */
    QTransform labelTurn(const Geometry &where) const;
    /** The icon turns around its centre and grows a little under the pointer or the selection. */
    QTransform iconTurn(const Geometry &where) const;
};
