// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** What tells a desktop entry's processes apart from the others: the systemd scope named after
 *  its id, the GIO_LAUNCHED_DESKTOP_FILE its launcher sets, and the program it starts. */
struct DesktopEntryIdentity {
    /** The desktop id without ".desktop" ("org.gnome.Nautilus"). */
    QString desktopId;
    /** The entry's file, canonical. */
    QString path;
    /** The canonical program TryExec (or else Exec) names, found through PATH; empty when it
     *  names none, or a script or an interpreter, whose processes run a program shared by
     *  unrelated ones. */
    QString executable;

    /** The identity of the entry at `path` with `desktopId` (".desktop" may follow it); only the
     *  executable is left empty when the file cannot be read. */
    static DesktopEntryIdentity read(const QString &path, const QString &desktopId);

    bool operator==(const DesktopEntryIdentity &) const = default;
};
