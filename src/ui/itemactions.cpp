// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/itemactions.h"

#include "model/runningapps.h"
#include "model/stackstore.h"
#include "platform/windowserver.h"

#include <QMenu>
#include <QPointer>

namespace ItemActions {

// Builds pairs of a title and a closure, which `fillMenu` turns into menu items. The closures own
// copies of the entry or its id and hold the store weakly, so they can run long after this call
// returned, and removal does nothing once the store is gone.
QList<Action> forEntry(const StackEntry &entry, bool running, StackStore &store)
{
    QList<Action> actions;
    if (running) {
        // A desktop entry may run as several processes, and each may own windows.
        actions.append({QStringLiteral("Hide"), [entry] {
                            for (const qint64 pid : RunningApps::processesOf(entry))
                                WindowServer::system().hideApplication(pid);
                        }});
        actions.append({QStringLiteral("Quit"), [entry] { RunningApps::quit(entry); }});
    }
    QPointer<StackStore> weakStore(&store);
    const QUuid id = entry.id;
    actions.append({QStringLiteral("Remove from Stack"), [weakStore, id] {
                        if (weakStore)
                            weakStore->remove(id);
                    }});
    return actions;
}

void fillMenu(QMenu &menu, const StackEntry &entry, bool running, StackStore &store)
{
    const QList<Action> actions = forEntry(entry, running, store);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // For a running app the list has three actions, so the separator comes before index 2;
        // otherwise the single action gets none.
        if (running && i == actions.size() - 1)
            menu.addSeparator();
        // The menu is the context object, so its destruction also ends the connection.
        menu.addAction(actions[i].title, &menu, actions[i].run);
    }
}

} // namespace ItemActions
