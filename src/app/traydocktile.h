// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/docktile.h"

#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

/** The Dock tile as a tray icon (StatusNotifierItem); the application's window icon follows
 *  the same image. */
class TrayDockTile final : public DockTile {
public:
    /** A tray tile, or nullptr when the desktop has no tray (DockTile::install then keeps the
     *  image-keeping tile). Needs the application object. */
    static std::unique_ptr<TrayDockTile> createIfAvailable();
    ~TrayDockTile() override;
    TrayDockTile(const TrayDockTile &) = delete;
    TrayDockTile &operator=(const TrayDockTile &) = delete;

    void show(const QImage &image) override;
    QImage image() const override { return m_image; }

    /** The menu the tray shows; it stays the caller's. */
    void setMenu(QMenu *menu);
    /** Called for a click on the icon: the tray stands in for the Dock tile. */
    void setOnClicked(std::function<void()> clicked);

private:
    TrayDockTile();

    // A child of the application object, so it never outlives it, whoever ends first.
    QPointer<QSystemTrayIcon> m_tray;
    QImage m_image;
};
