// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/traydocktile.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

std::unique_ptr<DockTile> TrayDockTile::createIfAvailable()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::unique_ptr<DockTile>(new TrayDockTile());
}

TrayDockTile::TrayDockTile()
    : m_tray(new QSystemTrayIcon(QCoreApplication::instance()))
{
}

TrayDockTile::~TrayDockTile()
{
    delete m_tray.data();
}

void TrayDockTile::show(const QImage &image)
{
    m_image = image;
    const QIcon icon(QPixmap::fromImage(image));
    QApplication::setWindowIcon(icon);
    if (m_tray) {
        m_tray->setIcon(icon);
        m_tray->show();
    }
}
