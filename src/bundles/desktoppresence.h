// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/applicationentry.h"

#include <QList>
#include <QString>
#include <QVariantMap>

/** What Linux docks and launchers read of a bundle: its desktop entry (ApplicationEntry) and
 *  the icon the entry names. Kept in step with every write of the bundle, repaired at every
 *  start, removed with the bundle. Any thread. */
namespace DesktopPresence {

enum class Icon {
    /** Drawn again from the bundle's own icon: the bundle's icon just changed. */
    fromBundle,
    /** Left as it is (the running stack draws it live); drawn from the bundle only when the
     *  file is missing. */
    whenMissing,
};

/** The commands every entry offers in the dock's menu, also while the bundle does not run:
 *  "New Stack…" and "Manage Stacks…", under the application's own action names. */
QList<ApplicationEntry::Action> actions();
/** Writes the entry of the bundle whose Info.plist holds `info` (the bundle's name, its
 *  executable, the icon) and the icon as asked. False when something could not be written
 *  (logged); the bundle itself is never touched. */
bool write(const QString &bundle, const QVariantMap &info, Icon icon);
/** The same, the Info.plist read first. */
bool write(const QString &bundle, Icon icon);
/** Removes the entry and the icon of the bundle with this identifier. */
void remove(const QString &bundleIdentifier);

} // namespace DesktopPresence
