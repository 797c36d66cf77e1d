// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/** File bookmarks: a small versioned record (path, device, inode, birth time, name) as bytes
 *  that finds an item again after it moved, by its inode, in its old folder, the Applications
 *  folders and the Trash. An inode number given to a new item after the old one was deleted
 *  does not count as the old item: its birth time differs, or, where the file system keeps
 *  none, its name. Bookmarks of the first version, without a birth time, still resolve. */
namespace Bookmark {

struct Resolution {
    /** Where the item is now. */
    QString path;
    /** The item moved or was renamed since the bookmark was made, or the bookmark is of an
     *  older version; make a fresh one. */
    bool stale = false;
};

/** A bookmark of the item at `path`; empty when the item cannot be read. */
QByteArray create(const QString &path);
/** The item's present location, or nothing when it cannot be found or the bytes are no
 *  bookmark. */
std::optional<Resolution> resolve(const QByteArray &bookmark);

} // namespace Bookmark
