// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackentry.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class StackStore;

/** What can be done to one app of the panel besides opening it: the item's context menu and
 *  its accessibility actions. */
namespace ItemActions {

struct Action {
    QString title;
    std::function<void()> run;
};

/** "Hide" and "Quit" for a running app (a bundle or a desktop entry), then always "Remove from
 *  Stack". The actions hold the store and look the app's processes up when they run; an app
 *  that quit meanwhile is left alone. */
QList<Action> forEntry(const StackEntry &entry, bool running, StackStore &store);
/** The same as a context menu, with a separator before "Remove from Stack" for a running app. */
void fillMenu(QMenu &menu, const StackEntry &entry, bool running, StackStore &store);

} // namespace ItemActions
