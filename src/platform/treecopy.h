// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Copies items the way the file manager does: a file, a symlink (as a link) or a folder
 *  tree, keeping permission bits and the user's extended attributes. */
namespace TreeCopy {
/** Copies `from` to `to`, which must not exist yet. 0 or the errno of the first failure. */
int copy(const QString &from, const QString &to);
} // namespace TreeCopy
