// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <sys/stat.h>

/** What a bundle holds, read without following any symlink: the SHA-256 of every regular file,
 *  the target of every symlink, every folder (empty ones too) and the sealed permission bits of
 *  files and folders, by path relative to the bundle. */
struct BundleSnapshot {
    /** The permission bits that change what a bundle does: set-user-ID, set-group-ID, sticky,
     *  and whether the owner may read and run the item. A copy made under a umask loses group
     *  and other bits, and write access changes nothing the bundle does, so neither counts. */
    static constexpr qint64 sealedModeBits = S_ISUID | S_ISGID | S_ISVTX | S_IRUSR | S_IXUSR;

    QMap<QString, QByteArray> files;
    QMap<QString, QString> symlinks;
    /** Every folder with its sealed permission bits. */
    QMap<QString, qint64> folders;
    /** The sealed permission bits of every file. */
    QMap<QString, qint64> fileModes;

    /** Reads the tree below the open folder `root`, leaving out the item at the relative path
     *  `excluded`. Throws SystemError for anything unreadable and for what a signature cannot
     *  cover: special files, files with more than one hard link (one may sit outside the
     *  bundle and change it unseen), names that are not UTF-8 and links that lead out of the
     *  bundle. */
    static BundleSnapshot take(int root, const QString &excluded);
    /** Opens the file at the relative path below `root` for reading without following a
     *  symlink anywhere on the way; invalid, with errno set, when that fails. */
    static UniqueFd openFile(int root, const QString &relative);

    bool operator==(const BundleSnapshot &) const = default;
};
