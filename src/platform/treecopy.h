// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Copies items the way the file manager does: a file, a symlink (as a link) or a folder
 *  tree, keeping permission bits and the user's extended attributes. The copy is the user's
 *  to edit and remove: the owner may always write to it (and read and enter its folders),
 *  even where the source, such as a packaged base app, is read-only. */
namespace TreeCopy {
/** Copies `from` to `to`, which must not exist yet. 0 or the errno of the first failure. */
int copy(const QString &from, const QString &to);
} // namespace TreeCopy
