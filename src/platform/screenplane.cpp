// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screenplane.h"

#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

/** The screen's geometry in device pixels: Qt keeps its origin and scales its size. */
QRectF deviceGeometry(const ScreenPlane::Screen &screen)
{
    return {screen.geometry.topLeft(), screen.geometry.size() * screen.ratio};
}

} // namespace

ScreenPlane::ScreenPlane(QList<Screen> screens)
    : m_screens(std::move(screens))
{
    // QRectF's bottom() is y plus height, so a primary screen of 1920x1080 at the origin puts the
    // axis at 1080.
    if (!m_screens.isEmpty())
        m_axis = m_screens.first().geometry.bottom();
}

ScreenPlane ScreenPlane::current()
{
    QList<Screen> screens;
    // Qt's screens on X11 report a ratio of 1 themselves, so the screen's ratio is all the
    // scaling Qt applies between device pixels and its plane.
    for (const QScreen *screen : qtScreens())
        screens.append({QRectF(screen->geometry()), screen->devicePixelRatio()});
    return ScreenPlane(std::move(screens));
}

ScreenPlane ScreenPlane::ofX11Root(const QSizeF &rootSize)
{
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"))
        return current();
    return ScreenPlane({{QRectF(QPointF(0, 0), rootSize), 1}});
}

QList<const QScreen *> ScreenPlane::qtScreens()
{
    QList<const QScreen *> result;
    const QScreen *primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return result;
    // The constructor takes its axis from the first entry, so the primary screen has to lead the
    // list.
    result.append(primary);
    for (const QScreen *screen : QGuiApplication::screens()) {
        // The primary is already in the list; adding it again would give the plane the same screen
        // twice.
        if (screen != primary)
            result.append(screen);
    }
    return result;
}

QPointF ScreenPlane::toProgram(const QPointF &qtPoint) const
{
    // With the axis at 1080, a Qt y of 100 becomes 980, and 980 becomes 100 again.
    return {qtPoint.x(), m_axis - qtPoint.y()};
}

QRectF ScreenPlane::toProgram(const QRectF &qtRect) const
{
    // The height is subtracted too because y moves from the top edge to the bottom one: with the
    // axis at 1080, y 100 and height 200 give 780.
    return {qtRect.x(), m_axis - qtRect.y() - qtRect.height(), qtRect.width(), qtRect.height()};
}

QRectF ScreenPlane::toQt(const QRectF &programRect) const
{
    // Mirroring is its own inverse.
    return toProgram(programRect);
}

QRectF ScreenPlane::fromDevice(const QRectF &deviceRect) const
{
    const Screen *screen = screenForDevice(deviceRect);
    if (!screen)
        return toProgram(deviceRect);
    const QPointF origin = screen->geometry.topLeft();
    // A zero or negative ratio counts as 1, which keeps the divisions below finite and the
    // rectangle unflipped.
    const double ratio = screen->ratio > 0 ? screen->ratio : 1;
    // Only the distance from the screen's corner is scaled, since the corner is the same in both
    // planes. On a screen at (1920, 0) with ratio 2, a 400x300 rectangle at (2120, 100) becomes
    // 200x150 at (2020, 50).
    const QRectF qtRect(origin + (deviceRect.topLeft() - origin) / ratio, deviceRect.size() / ratio);
    return toProgram(qtRect);
}

const ScreenPlane::Screen *ScreenPlane::screenForDevice(const QRectF &deviceRect) const
{
    if (m_screens.isEmpty())
        return nullptr;
    // A rectangle without area is placed by its corner; it never intersects a screen, so only this
    // point can match one.
    const QPointF centre = deviceRect.isEmpty() ? deviceRect.topLeft() : deviceRect.center();
    const Screen *overlapped = nullptr;
    for (const Screen &screen : m_screens) {
        const QRectF device = deviceGeometry(screen);
        if (Screens::contains(device, centre))
            return &screen;
        // The search goes on after an overlap, because a later screen may still hold the centre.
        if (device.intersects(deviceRect))
            overlapped = &screen;
    }
    return overlapped ? overlapped : &m_screens.first();
}
