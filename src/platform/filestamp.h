// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

/** What the file system tells of one item in one status call: enough to know the item again
 *  and to notice that it changed. Times are nanoseconds since the epoch. */
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    /** When the item was made; absent where the file system keeps no birth time. */
    std::optional<qint64> birthTime;
    qint64 modified = 0;
    qint64 size = 0;
    bool isDirectory = false;

    bool operator==(const FileStamp &) const = default;

    /** The item at `path`, symbolic links followed; nothing when it cannot be read. */
    static std::optional<FileStamp> of(const QString &path);
    /** The item open as `descriptor`. */
    static std::optional<FileStamp> ofOpen(int descriptor);
    /** The entry `name` of the open folder `folder`, a symbolic link taken as itself. */
    static std::optional<FileStamp> ofEntry(int folder, const char *name);
    /** Whether both describe the same item: the same device and inode and, where both know
     *  it, the same birth time. An inode number alone is given to a new item soon after its
     *  old one was deleted. */
    static bool sameFile(const FileStamp &a, const FileStamp &b);
};
