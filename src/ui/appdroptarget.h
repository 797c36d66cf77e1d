// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class StackStore;
class QWidget;

/** Makes a window take applications dragged from other programs (DroppedApps) and add them to
 *  the stack; a drag that carries none is refused. The panel's own reorder drags are no
 *  drag-and-drop of the window system and never come here. */
class AppDropTarget final : public QObject {
    Q_OBJECT

public:
    /** Child of `window`. */
    AppDropTarget(QWidget &window, StackStore &store);
    Q_DISABLE_COPY_MOVE(AppDropTarget)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StackStore &m_store;
    /** The drag over the window now carries applications. */
    bool m_carriesApps = false;
};
