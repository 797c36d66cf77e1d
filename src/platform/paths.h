// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Path arithmetic shared by every comparison of bundle and app locations. */
namespace Paths {
/** "." and ".." removed, duplicate and trailing slashes dropped; no file-system access. */
QString standardized(const QString &path);
/** Symbolic links resolved as far as the path exists, then standardised; the rest kept. */
QString canonical(const QString &path);
/** The last component ("Work.app" of ".../Work.app/"). */
QString lastComponent(const QString &path);
/** The parent folder of a standardised path ("/" stays "/"). */
QString parent(const QString &path);
/** a + "/" + b without doubling the slash. */
QString join(const QString &a, const QString &b);
/** The last component without its extension ("Work" of "Work.app"). */
QString baseName(const QString &path);
/** True when something (a symlink included, even dangling) exists at the path. */
bool exists(const QString &path);
/** True for a symbolic link itself, not its target. */
bool isSymlink(const QString &path);
/** A regular file is at the path itself (a symlink to one does not count). */
bool isRegularFile(const QString &path);
/** Removes a file or a whole folder tree without following symlinks; true when nothing is left. */
bool removeRecursively(const QString &path);
} // namespace Paths
