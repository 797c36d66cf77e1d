// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/docklaunchers.h"

/** Plank's launchers: through its bus interface (PlankDock) while it runs, else its dockitem
 *  files (PlankDockItems). A new launcher goes to its first dock; unpinning covers them all. */
class PlankLaunchers final : public DockLaunchers {
public:
    QStringList pinned() const override;
    void pin(const QString &desktopId) const override;
    void unpin(const QString &desktopId) const override;
};
