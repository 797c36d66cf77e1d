// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dbusmenuitem.h"

#include <QDBusMetaType>

// Lets Qt's bus code carry a menu item as one structure; both operators must stream the id and
// then the properties, or a written item could not be read back.
void DBusMenuItem::registerType()
{
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}
