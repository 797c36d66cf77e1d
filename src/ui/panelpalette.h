// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

/** The colours and fonts the panel draws with, taken from the application's palette: the roles
 *  of the translucent background, the hairline, the label and its dimmed variants, the accent. */
struct PanelPalette {
    /** The label colour. */
    QColor primary;
    QColor accent;
    /** Opaque: capsules and bubbles. */
    QColor windowBackground;
    /** Translucent: the box behind grid and list. */
    QColor material;
    QColor separator;
    /** Dimmed hint text. */
    QColor secondary;
    /** The empty state's dashed border. */
    QColor tertiary;
    QColor selectedContentBackground;
    QColor alternateSelectedText;
    bool increasedContrast = false;

    /** The colours of the application's palette. */
    static PanelPalette current(bool increasedContrast);
    /** `color` at this opacity (0…1). */
    static QColor withOpacity(QColor color, double opacity);
    /** The system font at this size in points (one point per logical pixel). */
    static QFont font(double points, QFont::Weight weight = QFont::Normal);
};
