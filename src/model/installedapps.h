// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/installedapp.h"

#include <QList>

/** The applications of this machine that desktop menus show. */
namespace InstalledApps {
/** Every shown application entry of the applications folders (DesktopApps), each id once,
 *  sorted by name as the user's language sorts; entries that cannot be read are left out.
 *  Reads every entry file: a few milliseconds for a hundred. Any thread. */
QList<InstalledApp> list();
} // namespace InstalledApps
