// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

/** One entry of a menu as the program means it, before any widget shows it: an item, a
 *  separator or a submenu. A menu shows it as it stands; nothing is enabled or checked behind
 *  its back. */
struct MenuItem {
    QString title;
    /** The stable id of what choosing it does; empty for separators, submenus and items that
     *  do nothing. */
    QString action;
    /** What the item stands for, handed to the action (a layout's raw text, a column count). */
    QVariant value;
    bool enabled = true;
    /** Shows a check mark, set or not. */
    bool checkable = false;
    bool checked = false;
    bool separator = false;
    QKeySequence shortcut;
    /** A submenu's items; empty for anything else. */
    QList<MenuItem> children;

    bool operator==(const MenuItem &other) const = default;
};

/** The kinds of menu item, made ready to append. */
namespace MenuItems {
MenuItem command(const QString &title, const QString &action, bool enabled = true);
/** A command with a check mark. */
MenuItem toggle(const QString &title, const QString &action, bool checked, bool enabled = true);
/** One of several values to choose from, checked when it is the one in use. */
MenuItem choice(const QString &title, const QString &action, const QVariant &value, bool checked);
MenuItem submenu(const QString &title, QList<MenuItem> children, bool enabled = true);
MenuItem separator();
} // namespace MenuItems
