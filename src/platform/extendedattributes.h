// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** Extended attributes of an item itself; symbolic links are never followed. Names are full
 *  Linux names ("user.com.apple.quarantine"). Results are 0 or an errno (ENODATA: absent,
 *  also where the file system keeps no such attributes at all, as NFS and FAT may not). */
namespace ExtendedAttributes {
int get(const QString &path, const char *name, QByteArray *value);
int set(const QString &path, const char *name, const QByteArray &value);
int remove(const QString &path, const char *name);
} // namespace ExtendedAttributes
