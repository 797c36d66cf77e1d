// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** Writing whole files in place, for files inside a staged copy that nobody else reads yet. */
namespace FileContents {
/** Creates or truncates the file (mode 0644 before the umask) and writes every byte.
 *  Throws SystemError("Writing <file name>", errno) on failure. */
void write(const QString &path, const QByteArray &bytes);
/** Sets the item's access and modification times to now, without following a final
 *  symlink; a failure is ignored (the stamp only hints that something changed). */
void touch(const QString &path);
} // namespace FileContents
