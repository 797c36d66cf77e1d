// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

Screens::Screen describe(const QScreen &screen, double axis)
{
    return {screen.name(), Screens::displayID(screen.name()), Screens::flipped(QRectF(screen.geometry()), axis),
            Screens::flipped(QRectF(screen.availableGeometry()), axis)};
}

/** Qt's screens, asked afresh on every call: screens come and go. */
class SystemScreens final : public Screens {
public:
    QList<Screen> all() const override
    {
        QList<Screen> result;
        if (!qGuiApp)
            return result;
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (!primary)
            return result;
        const double axis = primaryAxis(*primary);
        result.append(describe(*primary, axis));
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen != primary)
                result.append(describe(*screen, axis));
        }
        return result;
    }

    std::optional<Screen> main() const override
    {
        if (!qGuiApp)
            return std::nullopt;
        const QWindow *focused = QGuiApplication::focusWindow();
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (!focused || !focused->screen() || !primary)
            return std::nullopt;
        return describe(*focused->screen(), primaryAxis(*primary));
    }

private:
    static double primaryAxis(const QScreen &primary)
    {
        const QRectF geometry(primary.geometry());
        return geometry.y() + geometry.height();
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
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

QRectF Screens::flipped(const QRectF &rect, double axis)
{
    return {rect.x(), axis - rect.y() - rect.height(), rect.width(), rect.height()};
}

bool Screens::contains(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y()
        && point.y() < rect.y() + rect.height();
}
