// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/traydocktile.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

// The constructor is private, so std::make_unique can't call it and the object is made with new.
std::unique_ptr<TrayDockTile> TrayDockTile::createIfAvailable()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::unique_ptr<TrayDockTile>(new TrayDockTile());
}

void TrayDockTile::setMenu(QMenu *menu)
{
    if (m_tray)
        m_tray->setContextMenu(menu);
}

void TrayDockTile::setOnClicked(std::function<void()> clicked)
{
    // The icon is null once the application object has deleted it.
    if (!m_tray)
        return;
    // Each call adds a connection and replaces none, so a second call would make both callbacks
    // run on a click.
    QObject::connect(m_tray, &QSystemTrayIcon::activated, m_tray,
                     [clicked = std::move(clicked)](QSystemTrayIcon::ActivationReason reason) {
                         // Only a plain click counts; the request for the context menu, a double
                         // click and a middle click arrive through the same signal.
                         if (reason == QSystemTrayIcon::Trigger)
                             clicked();
                     });
}

TrayDockTile::TrayDockTile()
    : m_tray(new QSystemTrayIcon(QCoreApplication::instance()))
{
}

TrayDockTile::~TrayDockTile()
{
    // Deletes nothing when the application object went first, because the QPointer is null by
    // then.
    delete m_tray.data();
}

void TrayDockTile::show(const QImage &image)
{
    // Kept apart from the icon, so image() still answers when the tray icon is gone.
    m_image = image;
    const QIcon icon(QPixmap::fromImage(image));
    QApplication::setWindowIcon(icon);
    if (m_tray) {
        m_tray->setIcon(icon);
        m_tray->show();
    }
}
