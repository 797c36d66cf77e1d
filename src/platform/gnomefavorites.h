// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/docklaunchers.h"

/** GNOME Shell's dash (and dash-to-dock): the setting favorite-apps of org.gnome.shell, a list
 *  of "<desktop id>.desktop" that the shell follows live. Without GNOME Shell's settings
 *  installed nothing is pinned and nothing can be pinned. */
class GnomeFavorites final : public DockLaunchers {
public:
    QStringList pinned() const override;
    void pin(const QString &desktopId) const override;
    void unpin(const QString &desktopId) const override;
};
