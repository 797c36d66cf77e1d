// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

/** The stacks pinned in the docks of the Linux desktop (Plank, GNOME Shell, KDE Plasma), found
 *  through the desktop entries the docks pin. Reading never fails: a dock whose pins cannot be
 *  read has none. Main thread. */
namespace DesktopPins {

/** A stack's entry that a dock pins. */
struct PinnedStack {
    QString desktopId;
    /** The bundle the entry starts (from its TryExec), as written there. */
    QString bundle;
    /** The name the dock shows: the entry's Name. */
    QString shownName;

    bool operator==(const PinnedStack &) const = default;
};

/** Every stack pinned in any dock that stores pins, each once. An entry counts when it is the
 *  user's own, its id is a stack's, and its TryExec lies in "<bundle>.app/Contents/MacOS/". */
QList<PinnedStack> pinned();
/** Pins the entry into every dock that runs now. Throws CloneError::tool("Dock", …) when none
 *  runs or one of them failed (the others are pinned by then). */
void pin(const QString &desktopId);
/** Takes the entry out of every dock that pins it, whether the dock runs or not. Throws
 *  CloneError::tool("Dock", …) when one failed (the others are unpinned by then). */
void unpin(const QString &desktopId);

} // namespace DesktopPins
