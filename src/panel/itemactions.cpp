// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/itemactions.h"

#include "model/runningapps.h"
#include "model/stackstore.h"
#include "platform/processtable.h"

#include <QMenu>
#include <QPointer>

namespace ItemActions {

QList<Action> forEntry(const StackEntry &entry, bool running, StackStore &store)
{
    QList<Action> actions;
    const QString url = entry.url;
    if (running) {
        // The platform layer offers no way yet to hide another application's windows, so the
        // item is offered but does nothing until it does.
        actions.append({QStringLiteral("Hide"), [] {}});
        actions.append({QStringLiteral("Quit"), [url] {
                            if (const auto app = RunningApps::app(url))
                                ProcessTable::terminate(app->pid);
                        }});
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
        if (running && i == actions.size() - 1)
            menu.addSeparator();
        menu.addAction(actions[i].title, &menu, actions[i].run);
    }
}

} // namespace ItemActions
