// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackviewaccessible.h"

#include "ui/itemaccessible.h"
#include "ui/stackview.h"

// Presents the items that StackView draws itself, which are not widgets, as children of an
// accessible list. Counts and positions are read from the view's entries on each call, while a
// child's interface is made on first request and stored by entry id. After a reorder an entry
// therefore has a new index but the same interface. The factory set by install() creates one of
// these objects when Qt asks for a StackView's interface.
StackViewAccessible::StackViewAccessible(StackView *view)
    : QAccessibleWidget(view, QAccessible::List, QStringLiteral("Apps"))
{
}

StackViewAccessible::~StackViewAccessible()
{
    // Registration put these interfaces in Qt's cache, which holds them until they are deleted by
    // id.
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

StackView *StackViewAccessible::view() const
{
    return static_cast<StackView *>(widget());
}

int StackViewAccessible::childCount() const
{
    return static_cast<int>(view()->entries().size());
}

QAccessibleInterface *StackViewAccessible::child(int index) const
{
    const QList<StackEntry> &entries = view()->entries();
    if (index < 0 || index >= entries.size())
        return nullptr;
    const QUuid id = entries[index].id;
    auto found = m_items.constFind(id);
    if (found == m_items.constEnd())
        found = m_items.insert(id, QAccessible::registerAccessibleInterface(new ItemAccessible(view(), id)));
    return QAccessible::accessibleInterface(*found);
}

int StackViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QList<StackEntry> &entries = view()->entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto found = m_items.constFind(entries[i].id);
        // An entry whose child was never requested has no interface yet, so it cannot match and
        // none is created for it.
        if (found != m_items.constEnd() && QAccessible::accessibleInterface(*found) == child)
            return static_cast<int>(i);
    }
    return -1;
}

QAccessibleInterface *StackViewAccessible::childAt(int x, int y) const
{
    const QPoint local = view()->mapFromGlobal(QPoint(x, y));
    const QList<StackEntry> &entries = view()->entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // itemRect() answers in scrolled view coordinates, hence the mapping from screen
        // coordinates above; an entry that is not shown has no rectangle and is skipped.
        const auto rect = view()->itemRect(entries[i].id);
        if (rect && rect->contains(local))
            return child(static_cast<int>(i));
    }
    return QAccessibleWidget::childAt(x, y);
}

void StackViewAccessible::install()
{
    // The static's initializer runs once, so repeated calls still install a single factory.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className == QLatin1String("StackView") && object && object->isWidgetType())
                return new StackViewAccessible(static_cast<StackView *>(object));
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}
