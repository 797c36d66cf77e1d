// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktopdocks.h"

#include <QStringList>

#include <memory>

/** The launchers one dock of the desktop keeps pinned, named by desktop id (the entry's file
 *  name without ".desktop"). Each dock stores them in its own way, whether it runs or not;
 *  a running dock is changed through its own interface, so that it shows the change at once
 *  and does not write its old list back. */
class DockLaunchers {
public:
    virtual ~DockLaunchers() = default;

    /** The backend of this dock. */
    static std::unique_ptr<DockLaunchers> of(DesktopDocks::Dock dock);

    /** The desktop ids of the pinned entries, in the dock's order, each once. A launcher that
     *  names its entry by file counts only when that is the user's own entry
     *  ($XDG_DATA_HOME/applications/<id>.desktop). What cannot be read reads as nothing
     *  pinned. */
    virtual QStringList pinned() const = 0;
    /** Pins the entry of that id, unless it is pinned. Throws ToolError naming the dock. */
    virtual void pin(const QString &desktopId) const = 0;
    /** Takes every launcher of the entry of that id out; none is no failure. Throws ToolError
     *  naming the dock. */
    virtual void unpin(const QString &desktopId) const = 0;
};
