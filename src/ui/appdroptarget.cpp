// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/appdroptarget.h"

#include "model/stackstore.h"
#include "panel/droppedapps.h"

#include <QDropEvent>
#include <QWidget>

// Watches the window's drag events and turns a drop into an addition to the store. Entering reads
// the dragged data and remembers the answer, moves reuse that answer, and the drop reads its own
// data again. The filter is the window's child and goes with it; the store is held by reference
// and must outlive it.
AppDropTarget::AppDropTarget(QWidget &window, StackStore &store) : QObject(&window), m_store(store)
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool AppDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast suits both cases, since QDragEnterEvent derives from QDragMoveEvent.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Reading the entries once per drag is enough; moves come many times a second.
        if (event->type() == QEvent::DragEnter)
            m_carriesApps = !DroppedApps::of(*drag->mimeData()).isEmpty();
        if (!m_carriesApps) {
            drag->ignore();
        } else {
            // Copy tells the source to keep its item; after a move it might remove it.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList apps = DroppedApps::of(*drop->mimeData());
        if (apps.isEmpty()) {
            drop->ignore();
        } else {
            m_store.add(apps);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
