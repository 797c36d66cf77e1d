// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/itemaccessible.h"

#include "model/stackstore.h"
#include "ui/itemactions.h"
#include "ui/stackview.h"

#include <QWidget>
#include <QWindow>

namespace {
// Answers an accessibility client's queries about one entry, holding no more than the entry's id
// and a guarded pointer to the view. Name, state, actions and geometry are looked up again on each
// query, so an object that outlives its entry or its view gives empty answers instead of stale
// ones. `actionNames` and `doAction` build the same list from `ItemActions`, and the title is what
// links the two calls.
std::optional<StackEntry> entryOf(const StackView *view, const QUuid &id)
{
    if (!view)
        return std::nullopt;
    for (const StackEntry &entry : view->entries()) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}
} // namespace

ItemAccessible::ItemAccessible(StackView *view, const QUuid &id)
    : m_view(view)
    , m_id(id)
{
}

bool ItemAccessible::isValid() const
{
    return entryOf(m_view, m_id).has_value();
}

QWindow *ItemAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ItemAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString ItemAccessible::text(QAccessible::Text t) const
{
    const auto entry = entryOf(m_view, m_id);
    if (!entry)
        return {};
    switch (t) {
    case QAccessible::Name:
        return entry->name;
    case QAccessible::Value:
        if (entry->isMissing)
            return QStringLiteral("Missing");
        // `m_view` needs no check of its own here, since `entryOf` finds an entry for a living
        // view only.
        return m_view->isRunning(*entry) ? QStringLiteral("Running") : QString();
    default:
        return {};
    }
}

QRect ItemAccessible::rect() const
{
    if (!m_view)
        return {};
    const auto rect = m_view->itemRect(m_id);
    // Only the corner is mapped to the screen; the size is carried over as it is.
    return rect ? QRect(m_view->mapToGlobal(rect->topLeft().toPoint()), rect->size().toSize()) : QRect();
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State state;
    const auto entry = entryOf(m_view, m_id);
    state.disabled = !entry || entry->isMissing;
    state.invisible = !m_view || !m_view->itemRect(m_id);
    return state;
}

void *ItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // With two base classes the action interface has its own address inside the object, so the
    // cast must happen before the pointer becomes `void *`.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList ItemAccessible::actionNames() const
{
    const auto entry = entryOf(m_view, m_id);
    if (!entry)
        return {};
    QStringList names{pressAction()};
    for (const ItemActions::Action &action : ItemActions::forEntry(*entry, m_view->isRunning(*entry), m_view->store()))
        names.append(action.title);
    return names;
}

void ItemAccessible::doAction(const QString &actionName)
{
    const auto entry = entryOf(m_view, m_id);
    if (!entry)
        return;
    if (actionName == pressAction()) {
        m_view->launch(*entry);
        return;
    }
    // The list is built anew, so a title that no longer applies, such as "Quit" after the app
    // stopped, matches nothing and has no effect.
    for (const ItemActions::Action &action : ItemActions::forEntry(*entry, m_view->isRunning(*entry), m_view->store())) {
        if (action.title == actionName)
            action.run();
    }
}
