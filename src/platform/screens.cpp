// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screens.h"

#include "platform/screenplane.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// Describes Qt's screens in the program's plane and picks one of them for a point. Both frames of
// a screen pass through the same ScreenPlane, so they share one mirror axis. The selection in
// containing() works only through the virtual all() and main(), so another implementation of those
// two gets the same fallback order.
Screens::Screen describe(const QScreen &screen, const ScreenPlane &plane)
{
    return {screen.name(), Screens::displayID(screen.name()), plane.toProgram(QRectF(screen.geometry())),
            plane.toProgram(QRectF(screen.availableGeometry()))};
}

/** Qt's screens, asked afresh on every call: screens come and go. */
class SystemScreens final : public Screens {
public:
    QList<Screen> all() const override
    {
        // One plane serves the whole list, so the frames stay consistent with each other.
        const ScreenPlane plane = ScreenPlane::current();
        QList<Screen> result;
        for (const QScreen *screen : ScreenPlane::qtScreens())
            result.append(describe(*screen, plane));
        return result;
    }

    std::optional<Screen> main() const override
    {
        if (!qGuiApp)
            return std::nullopt;
        const QWindow *focused = QGuiApplication::focusWindow();
        if (!focused || !focused->screen())
            return std::nullopt;
        return describe(*focused->screen(), ScreenPlane::current());
    }
};

} // namespace

std::optional<Screens::Screen> Screens::containing(const std::optional<QPointF> &point) const
{
    const QList<Screen> screens = all();
    if (point) {
        for (const Screen &screen : screens) {
            if (contains(screen.frame, *point))
                return screen;
        }
    }
    // Reached without a point, and also when the point lies in a gap between screens or outside
    // them.
    if (auto focused = main())
        return focused;
    if (!screens.isEmpty())
        return screens.first();
    return std::nullopt;
}

const Screens &Screens::system()
{
    static const SystemScreens screens;
    return screens;
}

quint32 Screens::displayID(const QString &name)
{
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // Where char is signed, a byte such as 0xC3 would widen to 0xFFFFFFC3 and disturb the
        // upper bits; the cast keeps the hash the same on every platform.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

bool Screens::contains(const QRectF &rect, const QPointF &point)
{
    // Half-open ranges give a shared edge to one screen: x 1920 belongs to the screen starting
    // there, not to the one spanning 0 to 1920.
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y()
        && point.y() < rect.y() + rect.height();
}
