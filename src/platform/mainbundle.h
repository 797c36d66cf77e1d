// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** The application bundle the running program belongs to. */
namespace MainBundle {
/** The canonical path of the ".app" folder whose Contents/MacOS holds the running executable,
 *  or the path set for testing; empty when the executable lies in no bundle. */
QString path();
/** Points path() at another bundle (tests use the build-tree bundle); empty restores it. */
void setPathForTesting(const QString &bundlePath);
/** The helper program of that name in the bundle's Contents/Helpers; empty without a bundle. */
QString helper(const QString &name);
} // namespace MainBundle
