// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/dockedge.h"

#include <QMenu>
#include <QPointF>
#include <QRect>

/** Sharing the product without any account: a menu at the Dock icon with "Copy Link", which
 *  puts the web address on the clipboard, and "Email…", which opens a new message with it in
 *  the user's mail program through the desktop's opener. Main thread only. */
class ShareMenu final : public QObject {
    Q_OBJECT

public:
    explicit ShareMenu(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ShareMenu)

    /** Opens the menu beside `anchor` (the program's plane, where the Dock menu was opened), on
     *  the side away from the Dock; a menu still open from before closes first. */
    void present(const QPointF &anchor, DockEdge edge);

    /** Where the menu's top-left corner goes for a menu of `size` beside `anchor` (both in Qt's
     *  plane): above it for a Dock at the bottom, to its right or left for one at the side. */
    static QPoint topLeft(const QPoint &anchor, const QSize &size, DockEdge edge);

    QMenu &menu() { return m_menu; }

private:
    QMenu m_menu;
};
