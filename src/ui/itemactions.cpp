// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/itemactions.h"

#include "model/runningapps.h"
#include "model/stackstore.h"
#include "platform/processtable.h"
#include "platform/windowserver.h"

#include <QMenu>
#include <QPointer>

namespace ItemActions {

QList<Action> forEntry(const StackEntry &entry, bool running, StackStore &store)
{
    QList<Action> actions;
    const QString url = entry.path;
    if (running) {
        actions.append({QStringLiteral("Hide"), [url] {
                            if (const auto app = RunningApps::app(url))
                                WindowServer::system().hideApplication(app->pid);
                        }});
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
