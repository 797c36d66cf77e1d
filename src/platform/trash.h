// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

/** The freedesktop.org Trash, as far as finding things in it goes; moving items there is
 *  GIO's job. */
namespace Trash {
/** The "files" folder of the Trash that the item at `path` (itself, not a symlink's target)
 *  would be moved to: $XDG_DATA_HOME/Trash/files on the home folder's file system, else
 *  $topdir/.Trash-$uid/files with $topdir the item's mount point. Nothing is created;
 *  nothing when the item or the home folder cannot be examined. */
std::optional<QString> filesFolder(const QString &path);
} // namespace Trash
