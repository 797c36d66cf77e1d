// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/modelmenu.h"

#include <QTimer>

ModelMenu::ModelMenu(Items items, Perform perform, QWidget *parent)
    : QMenu(parent)
    , m_items(std::move(items))
    , m_perform(std::move(perform))
{
    connect(this, &QMenu::aboutToShow, this, &ModelMenu::rebuild);
    connect(this, &QMenu::aboutToHide, this, [this] {
        // A copy, so the call still comes when whoever opened the menu deletes it right away.
        if (m_closed)
            QTimer::singleShot(0, m_closed);
    });
}

void ModelMenu::rebuild()
{
    // Submenus belong to the menu, not to their actions, so clear() alone would keep them.
    const QList<QMenu *> submenus = findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(submenus);
    clear();
    fill(*this, m_items(), m_perform);
}

void ModelMenu::fill(QMenu &menu, const QList<MenuItem> &items, const Perform &perform)
{
    for (const MenuItem &item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        // Titles are shown as they are: "&" marks no mnemonic.
        const QString text = QString(item.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action = nullptr;
        if (item.children.isEmpty()) {
            action = menu.addAction(text);
            if (!item.action.isEmpty()) {
                connect(action, &QAction::triggered, &menu,
                        [perform, id = item.action, value = item.value] { perform(id, value); });
            }
        } else {
            auto *submenu = new QMenu(text, &menu);
            fill(*submenu, item.children, perform);
            action = menu.addMenu(submenu);
        }
        action->setEnabled(item.enabled);
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
        action->setShortcut(item.shortcut);
    }
}
