// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/uniquefd.h"

#include <QByteArray>
#include <QMap>
#include <QString>

/** What a bundle holds, read without following any symlink: the SHA-256 of every regular file
 *  and the target of every symlink, by path relative to the bundle. Folders count only through
 *  what they hold. */
struct BundleSnapshot {
    QMap<QString, QByteArray> files;
    QMap<QString, QString> symlinks;

    /** Reads the tree below the open folder `root`, leaving out the item at the relative path
     *  `excluded`. Throws SystemError for anything unreadable and for what a signature cannot
     *  cover: special files, names that are not UTF-8 and links that lead out of the bundle. */
    static BundleSnapshot take(int root, const QString &excluded);
    /** Opens the file at the relative path below `root` for reading without following a
     *  symlink anywhere on the way; invalid, with errno set, when that fails. */
    static UniqueFd openFile(int root, const QString &relative);
};
