// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

/** The screens in the program's plane: points, origin at the bottom-left corner of the
 *  primary screen, y growing upwards. A rectangle's y is its bottom edge. */
class Screens {
public:
    struct Screen {
        QString name;
        /** Stable across processes and runs; see displayID(). */
        quint32 displayID = 0;
        QRectF frame;
        /** The frame without the panels and docks that reserve a strip of it. */
        QRectF visibleFrame;

        bool operator==(const Screen &) const = default;
    };

    virtual ~Screens() = default;

    /** Every screen, the primary one first; empty when there is none. */
    virtual QList<Screen> all() const = 0;
    /** The screen of the focused window, or nothing. */
    virtual std::optional<Screen> main() const = 0;

    /** The first screen whose frame holds the point; without a point, or when no screen holds
     *  it, main(), else the first screen, else nothing. */
    std::optional<Screen> containing(const std::optional<QPointF> &point) const;

    /** The screens of the running GUI application; none without one. */
    static const Screens &system();
    /** A 32-bit FNV-1a hash of the name's UTF-8 bytes: the same in every process and run. */
    static quint32 displayID(const QString &name);
    /** Mirrors a rectangle between Qt's top-left plane and the program's bottom-left one.
     *  `axis` is the Qt y of the primary screen's bottom edge. It is its own inverse. */
    static QRectF flipped(const QRectF &rect, double axis);
    /** Left and bottom edges inside, right and top edges outside. */
    static bool contains(const QRectF &rect, const QPointF &point);
};
