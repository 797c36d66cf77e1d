// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
struct PanelPalette;

/** The app's name on a small capsule above a hovered tile of the unlabelled grid. */
struct NameBubble {
    QString name;

    /** The bubble's size when it may be at most `maxWidth` wide. */
    QSizeF size(double maxWidth) const;
    void paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const;
};
