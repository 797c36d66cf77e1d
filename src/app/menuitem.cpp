// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menuitem.h"

namespace MenuItems {

// The base of the checkable kinds: toggle() builds on it and choice() on toggle(), so a change
// here reaches all three.
MenuItem command(const QString &title, const QString &action, bool enabled)
{
    MenuItem item;
    item.title = title;
    item.action = action;
    item.enabled = enabled;
    return item;
}

MenuItem toggle(const QString &title, const QString &action, bool checked, bool enabled)
{
    MenuItem item = command(title, action, enabled);
    item.checkable = true;
    item.checked = checked;
    return item;
}

// Nothing here unchecks the other choices; the caller passes `checked` as true for the value in
// use only.
MenuItem choice(const QString &title, const QString &action, const QVariant &value, bool checked)
{
    MenuItem item = toggle(title, action, checked);
    item.value = value;
    return item;
}

// The action stays empty. With no children, ModelMenu::fill() shows a plain item that does nothing
// instead of a submenu.
MenuItem submenu(const QString &title, QList<MenuItem> children, bool enabled)
{
    MenuItem item;
    item.title = title;
    item.enabled = enabled;
    item.children = std::move(children);
    return item;
}

MenuItem separator()
{
    MenuItem item;
    item.separator = true;
    return item;
}

} // namespace MenuItems
