// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QMenu;

/** A QMenu as the dbusmenu protocol sees it, read at one moment: item 0 is the menu, the
 *  others are numbered in depth-first order, so a menu made again alike reads alike. Holds
 *  the properties in dbusmenu's names (only those that differ from the defaults) and, for
 *  clicks and submenus, the actions and menus they came from. */
class DBusMenuLayout final {
public:
    DBusMenuLayout() = default;
    /** The menu and its submenus as they stand now. */
    explicit DBusMenuLayout(QMenu &menu);

    bool contains(int id) const { return id >= 0 && id < m_items.size(); }
    /** The item's properties, only the `names` asked for unless that is empty. */
    QVariantMap properties(int id, const QStringList &names) const;
    /** The "(ia{sv}av)" structure of the item with its children `depth` levels down (-1: all
     *  of them); an unknown id gives an empty structure. */
    QDBusArgument tree(int id, int depth, const QStringList &names) const;
    /** The item's action; nullptr for the menu itself, an unknown id or a deleted action. */
    QAction *action(int id) const;
    /** The menu the item opens: the menu itself for 0, a submenu, else nullptr. */
    QMenu *menu(int id) const;

    /** Alike when they show the same items with the same properties. */
    bool operator==(const DBusMenuLayout &other) const;

private:
    struct Item {
        QVariantMap properties;
        QList<int> children;
        QPointer<QAction> action;
        QPointer<QMenu> menu;
    };
    void read(QMenu &menu, int id);

    QList<Item> m_items;
};
