// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QScreen;

/** The program's plane and the one way into it: points, origin at the bottom-left corner of
 *  the primary screen, y growing upwards; a rectangle's y is its bottom edge. Qt's global
 *  plane (logical pixels, origin top-left, y down) is mirrored about the primary screen's
 *  bottom edge; the window server's device pixels are first brought into Qt's plane the way
 *  Qt maps native geometry, screen by screen. */
class ScreenPlane {
public:
    /** One screen as Qt places it. */
    struct Screen {
        /** In Qt's plane. Qt leaves a screen's top-left corner where its device pixels put it
         *  and divides only its size by the ratio. */
        QRectF geometry;
        /** Device pixels per point on this screen. */
        double ratio = 1;

        bool operator==(const Screen &) const = default;
    };

    /** The primary screen first. Without screens the mirror axis is y 0 and the ratio 1. */
    explicit ScreenPlane(QList<Screen> screens);
    /** Qt's screens as they are now; none without a GUI application. */
    static ScreenPlane current();
    /** The plane of the X display whose root window has that size in device pixels: Qt's
     *  screens when Qt shows its windows on X11 (then on that display), else the root window
     *  as the one screen at a ratio of 1. */
    static ScreenPlane ofX11Root(const QSizeF &rootSize);
    /** Qt's screens, the primary one first; empty without a GUI application. */
    static QList<const QScreen *> qtScreens();

    QPointF toProgram(const QPointF &qtPoint) const;
    QRectF toProgram(const QRectF &qtRect) const;
    QRectF toQt(const QRectF &programRect) const;
    /** A rectangle in the display's device pixels (origin top-left, y down) in the program's
     *  plane. It is scaled by the screen that holds its centre, else by the last screen it
     *  overlaps, else by the primary screen: the screen Qt would give a window there. */
    QRectF fromDevice(const QRectF &deviceRect) const;

private:
    const Screen *screenForDevice(const QRectF &deviceRect) const;

    QList<Screen> m_screens;
    /** The Qt y of the primary screen's bottom edge. */
    double m_axis = 0;
};
