// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dbusmenulayout.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusVariant>
#include <QMenu>

#include <algorithm>

namespace {

/** Qt marks a mnemonic with "&" and writes "&&" for "&"; dbusmenu marks it with "_" and
 *  writes "__" for "_". */
QString dbusMenuLabel(const QString &text)
{
    // Built one character at a time, so each mark is judged with what follows it: "&Save_as"
    // becomes "_Save__as", and "A && B" becomes "A & B".
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The look-ahead needs a next character, so a lone "&" at the very end falls through and
        // is copied as it stands.
        if (c == u'&' && i + 1 < text.size())
            label += text[++i] == u'&' ? QStringLiteral("&") : QStringLiteral("_") + text[i];
        else if (c == u'_')
            label += QStringLiteral("__");
        else
            label += c;
    }
    return label;
}

/** The action's properties that differ from dbusmenu's defaults. */
QVariantMap propertiesOf(const QAction &action)
{
    QVariantMap properties;
    if (!action.isVisible())
        properties.insert(QStringLiteral("visible"), false);
    if (action.isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        // A separator leaves here with at most its visibility and type; label, enabled and toggle
        // properties are for the other items.
        return properties;
    }
    properties.insert(QStringLiteral("label"), dbusMenuLabel(action.text()));
    if (!action.isEnabled())
        properties.insert(QStringLiteral("enabled"), false);
    if (action.isCheckable()) {
        // A checkable action is a radio item only inside an exclusive group; without a group, or
        // in one that is not exclusive, it is a check mark.
        const bool radio = action.actionGroup() && action.actionGroup()->isExclusive();
        properties.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action.isChecked() ? 1 : 0);
    }
    if (action.menu())
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

} // namespace

DBusMenuLayout::DBusMenuLayout(QMenu &menu)
{
    // The root must be in the list before read() runs, because read() adds the children to the
    // item at index 0.
    m_items.append({{{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {}, nullptr, &menu});
    read(menu, 0);
}

void DBusMenuLayout::read(QMenu &menu, int id)
{
    for (QAction *action : menu.actions()) {
        // The id is the index the item is about to get. With A holding B, followed by C, A is 1, B
        // is 2 and C is 3, as the recursion numbers B before the loop reaches C.
        const int child = int(m_items.size());
        // The parent is looked up by index each time, since appending can move the list's storage
        // and leave a kept reference dangling.
        m_items[id].children.append(child);
        QMenu *submenu = action->menu();
        m_items.append({propertiesOf(*action), {}, action, submenu});
        if (submenu)
            read(*submenu, child);
    }
}

QVariantMap DBusMenuLayout::properties(int id, const QStringList &names) const
{
    if (!contains(id))
        return {};
    const QVariantMap &all = m_items[id].properties;
    if (names.isEmpty())
        return all;
    QVariantMap asked;
    for (const QString &name : names) {
        // A name the item does not have is left out, which tells the asker that the default holds.
        if (all.contains(name))
            asked.insert(name, all.value(name));
    }
    return asked;
}

QDBusArgument DBusMenuLayout::tree(int id, int depth, const QStringList &names) const
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << id << properties(id, names);
    // The element type is given up front because the array can stay empty and still needs its
    // signature.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    // Depth 1 gives the children with empty arrays of their own. From -1 the count only moves
    // further from 0, so the recursion ends at the items without children.
    if (contains(id) && depth != 0) {
        for (const int child : m_items[id].children)
            argument << QDBusVariant(QVariant::fromValue(tree(child, depth - 1, names)));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QAction *DBusMenuLayout::action(int id) const
{
    return contains(id) ? m_items[id].action.data() : nullptr;
}

QMenu *DBusMenuLayout::menu(int id) const
{
    return contains(id) ? m_items[id].menu.data() : nullptr;
}

bool DBusMenuLayout::operator==(const DBusMenuLayout &other) const
{
    // Actions and menus are not compared, so a menu rebuilt with new objects but the same content
    // is equal. Passing both ends makes lists of different length unequal.
    return std::equal(m_items.cbegin(), m_items.cend(), other.m_items.cbegin(), other.m_items.cend(),
                      [](const Item &a, const Item &b) { return a.properties == b.properties && a.children == b.children; });
}
