// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** The names a bundle goes by on the freedesktop desktop. The desktop id is also its window
 *  class, its bus name and, with dots as slashes, its object path; it never changes when the
 *  stack is renamed, so pins and windows stay matched. */
namespace DesktopId {
/** The bundle identifier with every '-' as '_' and '_' before each dot-separated part that
 *  starts with a digit ("der.uzarudi.dazad.work-1a2b3c4d" gives
 *  "der.uzarudi.dazad.work_1a2b3c4d"); empty for an empty identifier. */
QString fromBundleIdentifier(const QString &bundleIdentifier);
/** "/" followed by the id with '.' as '/'. */
QString objectPath(const QString &desktopId);
} // namespace DesktopId
