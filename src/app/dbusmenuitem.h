// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QVariantMap>

/** One menu item's properties as the dbusmenu protocol sends them: "(ia{sv})". */
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;

    bool operator==(const DBusMenuItem &) const = default;

    /** Makes the type and its list known to Qt's bus marshalling; once is enough. */
    static void registerType();
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item);

Q_DECLARE_METATYPE(DBusMenuItem)
