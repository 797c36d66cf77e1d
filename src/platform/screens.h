// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

/** The screens in the program's plane (see ScreenPlane). */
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
    /** Left and bottom edges inside, right and top edges outside. */
    static bool contains(const QRectF &rect, const QPointF &point);
};
