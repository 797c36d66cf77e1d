// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menuitem.h"

#include <QMenu>

#include <functional>

/** A QMenu that shows a menu model and is made anew from it each time it is about to show.
 *  Choosing an item hands its action id and value to `perform`. Main thread only. */
class ModelMenu final : public QMenu {
    Q_OBJECT

public:
    using Items = std::function<QList<MenuItem>()>;
    using Perform = std::function<void(const QString &action, const QVariant &value)>;

    ModelMenu(Items items, Perform perform, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ModelMenu)

    /** Called once the menu has gone away, chosen or not, on the next turn of the event loop:
     *  after the chosen item's action, which Qt delivers after the menu hides. */
    void setOnClosed(std::function<void()> closed) { m_closed = std::move(closed); }
    /** Makes the items again from the model; also for a menu that is read without being shown. */
    void rebuild();

    /** Appends `items` to `menu`, submenus as its children. */
    static void fill(QMenu &menu, const QList<MenuItem> &items, const Perform &perform);

private:
    Items m_items;
    Perform m_perform;
    std::function<void()> m_closed;
};
