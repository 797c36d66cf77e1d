// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopdocks.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace DesktopDocks {

// Hand-kept list: running() tests just these docks, in this order, so a new enumerator has to be
// added here too.
QList<Dock> all()
{
    return {Dock::plank, Dock::gnomeShell, Dock::plasma};
}

QString busName(Dock dock)
{
    switch (dock) {
    case Dock::plank:
        return QStringLiteral("net.launchpad.plank");
    case Dock::gnomeShell:
        return QStringLiteral("org.gnome.Shell");
    case Dock::plasma:
        return QStringLiteral("org.kde.plasmashell");
    }
    // Reached only by a value that is no enumerator, since each case returns.
    return {};
}

QString displayName(Dock dock)
{
    switch (dock) {
    case Dock::plank:
        return QStringLiteral("Plank");
    case Dock::gnomeShell:
        return QStringLiteral("GNOME Shell");
    case Dock::plasma:
        return QStringLiteral("KDE Plasma");
    }
    return {};
}

bool isRunning(Dock dock)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no interface to ask, and the dock counts as not running.
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A blocking call to the bus, so running() makes one such call per dock.
    return bus.interface()->isServiceRegistered(busName(dock)).value();
}

QList<Dock> running()
{
    QList<Dock> docks;
    for (const Dock dock : all()) {
        if (isRunning(dock))
            docks.append(dock);
    }
    return docks;
}

} // namespace DesktopDocks
