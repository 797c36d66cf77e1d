// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/docklaunchers.h"

/** KDE Plasma's task managers. Their launchers are read from the configuration file
 *  (PlasmaAppletsRc). While plasmashell runs it holds its own copy and would write the old
 *  list back over an edited file, so changes then go through its scripting interface
 *  (org.kde.PlasmaShell.evaluateScript); otherwise the file is edited. Pinning needs
 *  plasmashell: a new launcher belongs to a task manager that it shows. */
class PlasmaLaunchers final : public DockLaunchers {
public:
    QStringList pinned() const override;
    void pin(const QString &desktopId) const override;
    void unpin(const QString &desktopId) const override;

    /** The script that pins (or unpins) the entry of that id in plasmashell; empty for an
     *  id that is not a desktop id of ours, which never enters a script. */
    static QString script(const QString &desktopId, bool pin);
};
