// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** Writing whole files: in place, for files inside a staged copy that nobody else reads yet,
 *  or replaced durably, for records that must survive a crash. */
namespace FileContents {
/** Creates or truncates the file (mode 0644 before the umask) and writes every byte.
 *  Throws SystemError("Writing <file name>", errno) on failure. */
void write(const QString &path, const QByteArray &bytes);
/** Replaces the file in one step through a temporary sibling, so a reader sees the old file
 *  or the new one. Throws SystemError("Writing <file name>", errno). */
void replace(const QString &path, const QByteArray &bytes);
/** replace(), with the new contents on disk before it answers, so a crash of the whole
 *  machine also leaves the old file or the new one. */
void replaceDurably(const QString &path, const QByteArray &bytes);
/** Sets the item's access and modification times to now, without following a final
 *  symlink; a failure is ignored (the stamp only hints that something changed). */
void touch(const QString &path);
} // namespace FileContents
