// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sharemenu.h"

#include "model/links.h"
#include "platform/screenplane.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

// Builds a menu of two entries once and reuses it each time it is presented. The entries act on
// their own, while presenting converts the anchor to Qt's plane and works out the corner from the
// Dock's edge.
ShareMenu::ShareMenu(QObject *parent)
    : QObject(parent)
{
    m_menu.setAccessibleName(QStringLiteral("Share Umbel"));
    QAction *copy = m_menu.addAction(QStringLiteral("Copy Link"));
    connect(copy, &QAction::triggered, this, [] { QGuiApplication::clipboard()->setText(Links::shareURL().toString()); });
    QAction *email = m_menu.addAction(QStringLiteral("Email…"));
    connect(email, &QAction::triggered, this, [] { QDesktopServices::openUrl(Links::shareMailto()); });
}

void ShareMenu::present(const QPointF &anchor, DockEdge edge)
{
    m_menu.close();
    const QPoint at = ScreenPlane::current().toQt(QRectF(anchor, QSizeF())).topLeft().toPoint();
    // The size hint stands in for the real size, which is needed before the menu is shown.
    m_menu.popup(topLeft(at, m_menu.sizeHint(), edge));
}

QPoint ShareMenu::topLeft(const QPoint &anchor, const QSize &size, DockEdge edge)
{
    switch (edge) {
    case DockEdge::bottom:
        // For anchor (500, 1000) and size 120 by 60 this gives (500, 940).
        return anchor - QPoint(0, size.height());
    case DockEdge::left:
        return anchor;
    case DockEdge::right:
        return anchor - QPoint(size.width(), 0);
    }
    return anchor;
}
